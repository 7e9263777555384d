#pragma once

#include <cstddef>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

// The payload bytes a received command really holds: its length, but never more than it has
// allocated, and 0 without a buffer. Readers of peer commands index only below this.
std::size_t ReceivedPayloadSize(const kxhelper::CCommand& command);

} // namespace kxdadivor
