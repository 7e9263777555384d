#pragma once

// The payload type field of a secure-network packet. 0 is what a framed command serializes to
// and is never valid inside a packet; a packet only carries 1 to 3.

#include <cstdint>
#include <iosfwd>

namespace kxencrypt
{

enum class SecurePacketPayloadType : uint32_t
{
  Undefined = 0,
  ByteArray = 1,
  BCommand = 2,
  Empty = 3,
};

// "Undefined (0)", "ByteArray (1)", "BCommand (2)", "None (3)", any other value "Unknown (n)".
// Both streams get the same text.
std::ostream& operator<<(std::ostream& stream, SecurePacketPayloadType type);
std::wostream& operator<<(std::wostream& stream, SecurePacketPayloadType type);

} // namespace kxencrypt
