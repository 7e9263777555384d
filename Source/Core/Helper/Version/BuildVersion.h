#pragma once

#include <cstdint>
#include <string>

namespace kxversion
{

// A program version: major, minor and build numbers and an extra text (a pre-release mark and
// the like), compared by the numbers only.
class BuildVersion
{
public:
  BuildVersion() = default;
  BuildVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t build,
               const std::wstring& extra = std::wstring());
  virtual ~BuildVersion();
  BuildVersion(const BuildVersion&) = default;
  BuildVersion& operator=(const BuildVersion&) = default;

  std::uint32_t GetMajor() const { return m_Major; }
  std::uint32_t GetMinor() const { return m_Minor; }
  std::uint32_t GetBuild() const { return m_Build; }
  std::wstring GetExtra() const { return m_Extra; }

  bool IsSet() const { return m_Major != 0; }
  bool IsIncomplete() const { return m_Build == 0 || m_Major == 0; }

  // The same as FullVersionText(*this).
  std::wstring ToLongString() const;

protected:
  std::uint32_t m_Major = 0;
  std::uint32_t m_Minor = 0;
  std::uint32_t m_Build = 0;
  std::wstring m_Extra;
};

// Compare major, then minor, then build; the extra text takes no part.
bool IsGreater(const BuildVersion& a, const BuildVersion& b);
bool IsGreaterOrEqual(const BuildVersion& a, const BuildVersion& b);

// "15.4.2"
std::wstring VersionText(const BuildVersion& version);
// VersionText, the extra text, a blank and the running edition's short code: "15.4.2beta ZL".
std::wstring FullVersionText(const BuildVersion& version);

} // namespace kxversion
