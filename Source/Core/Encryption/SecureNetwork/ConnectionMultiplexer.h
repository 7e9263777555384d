#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkConnectionMap.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/optional/optional.hpp>
#include <boost/system/error_code.hpp>

namespace kxhelper
{
class BCommand;
class CRCmdAck;
} // namespace kxhelper

namespace kxencrypt
{

class IPayload;
class ISecureNetworkConnectionMapFactory;
class ISecureNetworkTransport;

class IConnectionMultiplexer : public ISecureNetworkReceiver
{
public:
  virtual boost::shared_ptr<ISecureNetworkConnectionMappable> GetOrCreateConnection(const uint32_t& remoteId,
                                                                                    const Context& context) = 0;
  virtual std::vector<boost::shared_ptr<ISecureNetworkConnectionMappable>> GetConnections() = 0;
  virtual void ResetAllConnections() = 0;
  virtual void CloseConnections(const uint32_t& remoteId) = 0;
  virtual void Stop() = 0;
};

// Routes everything the secure network receives to its connection: connection requests make an
// incoming connection, handshake continuations and secure packets go to their connection by
// sender and connection ID, and those for unknown connections are answered with a reset.
class ConnectionMultiplexer : public IConnectionMultiplexer,
                              public boost::enable_shared_from_this<ConnectionMultiplexer>
{
public:
  static boost::shared_ptr<ConnectionMultiplexer>
  Create(const boost::shared_ptr<ISecureNetworkTransport>& transport,
         const boost::shared_ptr<ISecureNetworkConnectionMapFactory>& mapFactory);

  ConnectionMultiplexer(boost::shared_ptr<ISecureNetworkTransport> transport,
                        boost::shared_ptr<ISecureNetworkConnectionMap> map);

  boost::signals2::connection RegisterReceiveCallback(const Callback& callback) override;
  boost::shared_ptr<ISecureNetworkConnectionMappable> GetOrCreateConnection(const uint32_t& remoteId,
                                                                            const Context& context) override;
  std::vector<boost::shared_ptr<ISecureNetworkConnectionMappable>> GetConnections() override;
  void ResetAllConnections() override;
  void CloseConnections(const uint32_t& remoteId) override;
  void Stop() override;

  void OnDataReceived(const boost::system::error_code& error, const boost::shared_ptr<IPayload>& payload,
                      uint32_t serialNumber, uint32_t senderId, const boost::shared_ptr<kxhelper::CRCmdAck>& ack,
                      Context context);

private:
  void OnBCommandReceived(const kxhelper::BCommand& command, uint32_t senderId,
                          const boost::shared_ptr<kxhelper::CRCmdAck>& ack, const Context& context);
  boost::optional<boost::shared_ptr<ISecureNetworkConnectionMappable>>
  FindOrCreateConnection(const kxhelper::BCommand& command, uint32_t senderId);
  void SendResetPacket(const boost::shared_ptr<kxhelper::CRCmdAck>& ack);

  const boost::shared_ptr<ISecureNetworkTransport> m_Transport;
  const boost::shared_ptr<ISecureNetworkConnectionMap> m_Map;
};

} // namespace kxencrypt
