#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkTransport.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <deque>
#include <mutex>

namespace kxencrypt
{

// Queues sends until it has an inner transport; re-emits what the inner transport receives.
class SendQueueTransport : public ISecureNetworkTransport
{
public:
  ~SendQueueTransport() override;
  void SendPacket(uint32_t destinationId, uint32_t sourceId, boost::shared_ptr<IPayload> payload,
                  AnswerCallback callback, Context context) override;
  boost::signals2::connection RegisterReceiveCallback(const ReceiveCallback& callback) override;
  void SetTransport(const boost::shared_ptr<ISecureNetworkTransport>& transport);
  // Every queued and later send fails with the error until the next SetTransport.
  void Cancel(const boost::system::error_code& error);
  uint64_t GetQueuedCount() const;

private:
  struct Queued
  {
    uint32_t destinationId;
    uint32_t sourceId;
    boost::shared_ptr<IPayload> payload;
    AnswerCallback callback;
    Context context;
  };
  void Replace(const boost::shared_ptr<ISecureNetworkTransport>& transport);

  mutable std::mutex m_Mutex;
  boost::shared_ptr<ISecureNetworkTransport> m_Inner;
  boost::signals2::connection m_InnerConnection;
  std::deque<Queued> m_Queue;
  boost::signals2::signal<void(const boost::system::error_code&, boost::shared_ptr<IPayload>, uint32_t, uint32_t,
                               boost::shared_ptr<kxhelper::CRCmdAck>, Context)>
      m_Signal;
};

} // namespace kxencrypt
