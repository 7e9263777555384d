#pragma once

#include <string>

namespace kxhelper
{

// A text that changes with every start of the system.
class IRebootHash
{
public:
  virtual ~IRebootHash();
  virtual std::wstring GetRebootHash() = 0;
};

} // namespace kxhelper
