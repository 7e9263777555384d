#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkTransport.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/signals2/signal.hpp>

#include <deque>
#include <mutex>

namespace kxencrypt
{

// Holds received packets until released (the encryption is not in place yet), then passes them on.
class PacketQueueTransport : public ISecureNetworkTransport, public boost::enable_shared_from_this<PacketQueueTransport>
{
public:
  static boost::shared_ptr<PacketQueueTransport> Create(boost::shared_ptr<ISecureNetworkTransport> inner, bool hold);
  PacketQueueTransport(boost::shared_ptr<ISecureNetworkTransport> inner, bool hold);
  ~PacketQueueTransport() override;

  void SendPacket(uint32_t destinationId, uint32_t sourceId, boost::shared_ptr<IPayload> payload,
                  AnswerCallback callback, Context context) override;
  boost::signals2::connection RegisterReceiveCallback(const ReceiveCallback& callback) override;
  void ReceivePacket(const boost::system::error_code& error, const boost::shared_ptr<IPayload>& payload, uint32_t a,
                     uint32_t b, const boost::shared_ptr<kxhelper::CRCmdAck>& ack, Context context);
  void Release();

private:
  struct Held
  {
    boost::system::error_code error;
    boost::shared_ptr<IPayload> payload;
    uint32_t a;
    uint32_t b;
    boost::shared_ptr<kxhelper::CRCmdAck> ack;
    Context context;
  };

  const boost::shared_ptr<ISecureNetworkTransport> m_Inner;
  boost::signals2::connection m_InnerConnection;
  std::mutex m_Mutex;
  bool m_Holding;
  std::deque<Held> m_Held;
  boost::signals2::signal<void(const boost::system::error_code&, boost::shared_ptr<IPayload>, uint32_t, uint32_t,
                               boost::shared_ptr<kxhelper::CRCmdAck>, Context)>
      m_Signal;
};

} // namespace kxencrypt
