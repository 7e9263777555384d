#pragma once

#include <stdexcept>

namespace kxencrypt
{

// Thrown when the value of an overflowed SafeNumber is read.
class SafeNumberException : public std::logic_error
{
public:
  SafeNumberException();
};

} // namespace kxencrypt
