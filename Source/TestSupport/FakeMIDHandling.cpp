#include "TestSupport/FakeMIDHandling.h"

namespace zeliotest
{

FakeMIDHandling::FakeMIDHandling(int version, std::wstring mid)
  : m_Version(version)
  , m_MID(std::move(mid))
{
}

std::wstring FakeMIDHandling::GetMID()
{
  return m_MID;
}

int FakeMIDHandling::GetMIDVersion()
{
  return m_Version;
}

} // namespace zeliotest
