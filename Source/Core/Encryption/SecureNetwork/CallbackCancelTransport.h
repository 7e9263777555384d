#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkTransport.h"

#include <boost/signals2/signal.hpp>

namespace kxencrypt
{

// Answers every send at once with its error.
class CallbackCancelTransport : public ISecureNetworkTransport
{
public:
  explicit CallbackCancelTransport(const boost::system::error_code& error);
  void SendPacket(uint32_t destinationId, uint32_t sourceId, boost::shared_ptr<IPayload> payload,
                  AnswerCallback callback, Context context) override;
  boost::signals2::connection RegisterReceiveCallback(const ReceiveCallback& callback) override;

private:
  const boost::system::error_code m_Error;
  boost::signals2::signal<void(const boost::system::error_code&, boost::shared_ptr<IPayload>, uint32_t, uint32_t,
                               boost::shared_ptr<kxhelper::CRCmdAck>, Context)>
      m_Signal;
};

} // namespace kxencrypt
