#pragma once

// The connection mode of a secure-network handshake.

#include <cstdint>
#include <iosfwd>

namespace kxencrypt
{

enum class SecureConnectionMode : uint8_t
{
  Undefined = 0,
  Unicast = 1,
  Multicast = 2,
  UnicastWithoutClientAuth = 3,
};

// "Unicast (1)"; a mode without a name prints its number alone: "(200)". Both streams get the
// same text.
std::ostream& operator<<(std::ostream& stream, SecureConnectionMode mode);
std::wostream& operator<<(std::wostream& stream, SecureConnectionMode mode);

} // namespace kxencrypt
