#include "Core/Encryption/SecureNetwork/SecureNetworkHelper.h"

#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{
namespace SecureNetworkHelper
{

boost::shared_ptr<kxhelper::CRCmdAck> CreateNopRCmdAck()
{
  return kxhelper::CRCmdAck::MakeAck(kxhelper::CRCmdAck::Callback());
}

RCommandAckCallback TransportToRCommandAckCallback(const ISecureNetworkTransport::AnswerCallback& callback,
                                                   const Context& context)
{
  if (!callback)
    return RCommandAckCallback();
  return [callback, context](const boost::system::error_code& error, const kxhelper::BCommand& command) {
    callback(error, boost::make_shared<BCommandPayload>(boost::make_shared<const kxhelper::BCommand>(command)),
             context);
  };
}

ISecureNetworkTransport::AnswerCallback RCommandToTransportAckCallback(const RCommandAckCallback& callback)
{
  if (!callback)
    return ISecureNetworkTransport::AnswerCallback();
  return [callback](const boost::system::error_code& error, boost::shared_ptr<IPayload> payload, Context) {
    callback(error, GetBCommandFromPayload(payload).value_or(kxhelper::BCommand()));
  };
}

kxhelper::BCommand MakeResetCommand(uint32_t code)
{
  kxhelper::BCommand reset(10, 15, boost::shared_ptr<const kxhelper::BCommand>());
  reset.AddParamBool(1, true);
  reset.AddParamUInt(2, code);
  return reset;
}

} // namespace SecureNetworkHelper
} // namespace kxencrypt
