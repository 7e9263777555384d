#include "Core/Helper/Version/BuildVersion.h"

#include "Core/Helper/Edition/Edition.h"

#include <tuple>

namespace kxversion
{

BuildVersion::BuildVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t build, const std::wstring& extra)
  : m_Major(major)
  , m_Minor(minor)
  , m_Build(build)
  , m_Extra(extra)
{
}

BuildVersion::~BuildVersion() = default;

std::wstring BuildVersion::ToLongString() const
{
  return FullVersionText(*this);
}

bool IsGreater(const BuildVersion& a, const BuildVersion& b)
{
  return std::make_tuple(a.GetMajor(), a.GetMinor(), a.GetBuild()) >
         std::make_tuple(b.GetMajor(), b.GetMinor(), b.GetBuild());
}

bool IsGreaterOrEqual(const BuildVersion& a, const BuildVersion& b)
{
  return !IsGreater(b, a);
}

std::wstring VersionText(const BuildVersion& version)
{
  return std::to_wstring(version.GetMajor()) + L"." + std::to_wstring(version.GetMinor()) + L"." +
         std::to_wstring(version.GetBuild());
}

std::wstring FullVersionText(const BuildVersion& version)
{
  return VersionText(version) + version.GetExtra() + L" " + kxhelper::Edition::GetEditionShortCode();
}

} // namespace kxversion
