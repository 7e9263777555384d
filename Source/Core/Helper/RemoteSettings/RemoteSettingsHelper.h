#pragma once

// Acknowledgements of remote-settings and policy requests: a command of type 1, class 23, with
// the result code (parameter 1, u32), an optional message (2, UTF-16LE with NUL) and an optional
// payload command (3, serialized).

#include <cstdint>
#include <functional>
#include <string>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxhelper
{

class BCommand;

namespace RemoteSettingsHelper
{

constexpr uint8_t AckCommandType = 1;
constexpr uint8_t AckCommandClass = 23;

// The message only when not empty; the payload only when its type and class are both non-zero.
BCommand CreateAckCommand(int32_t resultCode, const std::wstring& message, const BCommand& payload);

using AckCallback = std::function<void(const boost::system::error_code& error, const BCommand& payload)>;

// Bound between a routed request and its caller. Calls the callback once (nothing when it is
// empty): a transport error passes unchanged with an empty payload; an acknowledgement gives its
// result code of the "RemoteSettings" category and its payload; anything else, or a payload that
// is not exactly one command, gives "Invalid payload".
void AckWrapper(const AckCallback& callback, const boost::system::error_code& error, const BCommand& response);

} // namespace RemoteSettingsHelper
} // namespace kxhelper
