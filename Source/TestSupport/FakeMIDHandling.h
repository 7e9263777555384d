#pragma once

#include "Core/Helper/MachineIdentity/IMIDHandling.h"

#include <string>

namespace zeliotest
{

// A machine identity of one version with a fixed text, in place of one computed from the machine.
class FakeMIDHandling : public kxhelper::IMIDHandling
{
public:
  FakeMIDHandling(int version, std::wstring mid);

  std::wstring GetMID() override;
  int GetMIDVersion() override;

private:
  int m_Version;
  std::wstring m_MID;
};

} // namespace zeliotest
