#include "Core/Encryption/SecureNetwork/CallbackCancelTransport.h"

namespace kxencrypt
{

CallbackCancelTransport::CallbackCancelTransport(const boost::system::error_code& error)
  : m_Error(error)
{
}

void CallbackCancelTransport::SendPacket(uint32_t, uint32_t, boost::shared_ptr<IPayload>, AnswerCallback callback,
                                         Context context)
{
  if (callback)
    callback(m_Error, boost::shared_ptr<IPayload>(), std::move(context));
}

boost::signals2::connection CallbackCancelTransport::RegisterReceiveCallback(const ReceiveCallback& callback)
{
  return m_Signal.connect(callback);
}

} // namespace kxencrypt
