#pragma once

// The carrier interface: one logical link of a remote session over one transport. Carriers are
// always held by boost::shared_ptr<ICarrier>; kxdadivor::Carrier is the common base of all of
// them and says what each operation does.

#include "Core/Helper/Carrier/CarrierType.h"
#include "Core/Network/DadiVor/Carrier/CarrierProtocol.h"
#include "Core/Network/DadiVor/Carrier/CarrierQueueStatistics.h"

#include <boost/asio/ip/address.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class CBandwidthEstimator;
class CarrierDeactivationState;
class ICmdBuffer;
class IConnection;
class IRemoteSender;
class IRemoteSession;

class ICarrier : public boost::enable_shared_from_this<ICarrier>, private boost::noncopyable
{
public:
  using Handler = std::function<void(const boost::system::error_code&)>;
  // Makes a carrier's bandwidth estimator: given the carrier, the test packet size and the
  // per-packet overhead.
  using BandwidthEstimatorFactory =
      std::function<std::unique_ptr<CBandwidthEstimator>(ICarrier&, uint32_t packetSize, uint32_t packetOverhead)>;
  using DeactivationCallback = std::function<void(const boost::shared_ptr<CarrierDeactivationState>&)>;

  // The transport type GetType answers.
  enum Type : uint32_t
  {
    Type_Unknown = 0,
    Type_Tcp = 1,
    Type_Http = 2,
    Type_Udp = 3,
  };

  virtual ~ICarrier();

  virtual uint32_t GetType() const = 0;
  virtual CarrierProtocol GetCarrierProtocol() const = 0;
  virtual std::wstring GetIPVersionText() const = 0;
  virtual uint32_t GetIPVersion() const = 0;
  virtual void StartRead() = 0;
  virtual bool SupportsReconnect() const = 0;
  virtual kxhelper::CarrierType GetCarrierType() const = 0;

  virtual void SendCmd(const kxhelper::CCommand& command, Handler handler, Handler ackHandler) = 0;
  virtual void SendCmd(kxhelper::CCommand&& command, Handler handler, Handler ackHandler) = 0;
  virtual void SendCmds(const std::vector<kxhelper::CCommand>& commands, Handler handler, Handler ackHandler) = 0;
  virtual void SendCmds(std::vector<kxhelper::CCommand>&& commands, Handler handler, Handler ackHandler) = 0;
  virtual void PostCmd(kxhelper::CCommand&& command, Handler handler, Handler ackHandler) = 0;
  virtual void PostCmd(const kxhelper::CCommand& command, Handler handler, Handler ackHandler) = 0;
  virtual void PostCmds(std::vector<kxhelper::CCommand>&& commands, Handler handler, Handler ackHandler) = 0;
  virtual void PostCmds(const std::vector<kxhelper::CCommand>& commands, Handler handler, Handler ackHandler) = 0;

  virtual uint32_t GetClientID() const = 0;
  virtual void AddConnection(const boost::shared_ptr<IConnection>& connection, uint64_t readChunkSize) = 0;
  virtual void ResendSendCache() = 0;
  virtual uint32_t GetLastCmdReceived() const = 0;
  virtual uint32_t GetLastCmdSent() const = 0;
  virtual uint32_t GetLastAckSent() const = 0;
  virtual uint32_t GetLastAckReceived() const = 0;
  // endSession is handed to the remote session with the deactivation state.
  virtual void EndCarrier(bool endSession, const boost::shared_ptr<IConnection>& connection) = 0;
  virtual CarrierConnectionStatistics GetConnectionStatistics() const = 0;
  virtual uint64_t GetBytesReceived() const = 0;
  virtual uint64_t GetBytesSent() const = 0;
  virtual uint64_t GetReceiveRate() const = 0;
  virtual uint64_t GetSendRate() const = 0;
  virtual CarrierQueueStatistics GetQueueStatistics() const = 0;
  virtual void UpdateRates() = 0;
  virtual boost::asio::ip::address GetRemoteAddress() const = 0;
  // A connection learnt its peer's address.
  virtual void UpdateRemoteAddress(const boost::asio::ip::address& address) = 0;
  virtual void ProcessBandwidthTest(const kxhelper::CCommand& command) = 0;
  virtual void StartBandwidthEstimation(const BandwidthEstimatorFactory& factory) = 0;
  virtual void StopBandwidthEstimation() = 0;
  virtual std::unique_ptr<CBandwidthEstimator>& GetBandwidthEstimator() = 0;
  virtual boost::shared_ptr<IRemoteSession> GetRemoteSession() const = 0;
  // Received bytes; the carrier cuts them into commands on its session's strand.
  virtual void ReceiveData(const boost::shared_ptr<ICmdBuffer>& buffer) = 0;
  // A closing connection leaves the carrier.
  virtual void RemoveConnection(const boost::shared_ptr<IConnection>& connection) = 0;
  virtual std::vector<boost::shared_ptr<IConnection>> GetConnections() const = 0;
  virtual uint64_t GetConnectionCount() const = 0;
  virtual boost::shared_ptr<IConnection> GetFirstConnection() const = 0;
  virtual void ReceiveKeepAliveBeep() = 0;
  virtual void SetReadChunkSize(uint64_t size) = 0;
  virtual bool IsEnding() const = 0;
  virtual void SetCongestionListener(const boost::weak_ptr<IRemoteSender>& listener) = 0;
  virtual void ResetCongestionListener() = 0;
  virtual void DetachAllConnections() = 0;
  virtual bool Activate() = 0;
  virtual void CloseWithReasonText(const std::string& text) = 0;
  virtual void CollectDeactivationState(const DeactivationCallback& callback,
                                        const boost::shared_ptr<IConnection>& connection) = 0;
  virtual uint32_t GetPacketSizeLimit() const = 0;
  virtual void ReceiveCmdDisconnect(const kxhelper::CCommand& command) = 0;
  virtual void CmdEndSession(const kxhelper::CCommand& command) = 0;
  virtual bool IsEndSessionSent() const = 0;
  virtual bool IsEndSessionReceived() const = 0;
  virtual bool IsShutdownGracefully() const = 0;
  virtual void SetShutdownGracefully(bool value) = 0;
  virtual void StopCarrier(uint32_t reason) = 0;
  virtual bool IsStopping() const = 0;
  virtual void ProcessReconnectToSession(const kxhelper::CCommand& command) = 0;
  virtual void ProcessReconnectToSessionAnswer(const unsigned char* data, uint64_t length) = 0;
  virtual bool SupportsEndSession() const = 0;
  virtual void StopActiveTimer() = 0;
  virtual uint32_t GetActiveSeconds() const = 0;
  virtual bool IsConnectionReady() const = 0;
  virtual bool KeepsSessionAlive() const = 0;
  virtual bool IsTransportReady() const = 0;
  virtual bool HasUnacknowledgedCommands() const = 0;
  virtual bool ActivateCarrier() = 0;
  // Only the TCP carrier can answer true; it decides the idle time of accepted TCP connections.
  virtual bool SupportsExtendedReconnectWait() const;
};

// "Type_Unknown", "Type_Tcp", "Type_Http", "Type_Udp"; "Type_?" for any other value.
std::wstring CarrierTransportTypeToString(uint32_t type);

} // namespace kxdadivor
