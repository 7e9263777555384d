#pragma once

#include <string>

namespace kxhelper
{

// A text that identifies the machine: its platform serial number.
class IMIDSystemInformation
{
public:
  virtual ~IMIDSystemInformation();
  virtual std::wstring GetPlatformSerialNumber() = 0;
};

} // namespace kxhelper
