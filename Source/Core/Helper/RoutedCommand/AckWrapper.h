#pragma once

// Adapts a caller's (error code, answer command) callback to the acknowledgement registry's
// handler form. Bind it with the callback as its first argument:
//   std::bind(&kxrcmd::AckWrapper, callback, _1, _2, _3)

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/RoutedCommand/AckResult.h"

#include <cstdint>
#include <functional>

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
}

namespace kxrcmd
{

using AckCallback = std::function<void(const boost::system::error_code& error, const kxhelper::BCommand& answer)>;

// Nothing when the callback is empty. Otherwise the callback gets the result's "RCommand" code
// and, for a success with answer bytes, the answer parsed strictly (as far as it parsed when the
// bytes are malformed; that is logged); in every other case an empty command.
void AckWrapper(const AckCallback& callback, AckResult result, uint32_t senderId,
                const kxhelper::ByteArrayTuple& payload);

} // namespace kxrcmd
