#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkTransport.h"

#include <boost/shared_ptr.hpp>

#include <functional>

namespace kxhelper
{
class BCommand;
class CRCmdAck;
} // namespace kxhelper

namespace kxencrypt
{
namespace SecureNetworkHelper
{

// An acknowledgement whose handler does nothing.
boost::shared_ptr<kxhelper::CRCmdAck> CreateNopRCmdAck();

using RCommandAckCallback = std::function<void(const boost::system::error_code&, const kxhelper::BCommand&)>;

RCommandAckCallback TransportToRCommandAckCallback(const ISecureNetworkTransport::AnswerCallback& callback,
                                                   const Context& context);
// An empty function gives an empty callback.
ISecureNetworkTransport::AnswerCallback RCommandToTransportAckCallback(const RCommandAckCallback& callback);

// The reset command (class 15, type 10): parameter 1 true, parameter 2 the "SecureNetwork" code.
kxhelper::BCommand MakeResetCommand(uint32_t code);

} // namespace SecureNetworkHelper
} // namespace kxencrypt
