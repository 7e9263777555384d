#pragma once

#include <string>

namespace kxhelper
{

// A way of computing the machine identifier (MID) of one version.
class IMIDHandling
{
public:
  virtual ~IMIDHandling();
  virtual std::wstring GetMID() = 0;
  virtual int GetMIDVersion() = 0;
};

} // namespace kxhelper
