#pragma once

// The header lines of the last response a request received, as libcurl hands them over one line
// at a time (status line, "Name: value" lines, the empty line; a proxy's 407 and the answer to the
// retry come one after the other). A status line starts a new response. What a peer sends beyond
// MaxBytes is dropped.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace kxhttp
{

class HttpResponseHeaders
{
public:
  static constexpr std::size_t MaxBytes = 64 * 1024;

  void AddLine(const std::string& line);
  // Every value of that header, name compared without case, in order; surrounding blanks trimmed.
  std::vector<std::string> Get(const std::string& name) const;
  std::size_t GetCount() const { return m_Headers.size(); }
  std::size_t GetBytes() const { return m_Bytes; }

private:
  std::vector<std::pair<std::string, std::string>> m_Headers;
  std::size_t m_Bytes = 0;
};

} // namespace kxhttp
