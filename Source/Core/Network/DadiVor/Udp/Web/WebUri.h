#pragma once

// Splits a URI or an HTTP request target into scheme, authority, path, query and fragment with
// the expression of RFC 3986 appendix B (boost.regex, Perl semantics), then the path into
// segments and the query into items. Only the query parameters are decoded. No validation
// beyond the expression. Plain values; the compiled expression is shared by all threads.

#include <string>
#include <utility>
#include <vector>

namespace kxdadivor
{

class WebUri
{
public:
  class Path
  {
  public:
    void parse(const std::string& text);
    // The segments joined with "/", with a leading "/" when the text began with one.
    std::string toString() const;
    const std::vector<std::string>& getSegments() const { return m_Segments; }
    bool isAbsolute() const { return m_Absolute; }

  private:
    std::vector<std::string> m_Segments;
    bool m_Absolute = false;
  };

  class Query
  {
  public:
    void parse(const std::string& text);
    // Percent-decoded (key, value) pairs in item order; repeated keys all stay.
    std::vector<std::pair<std::string, std::string>> getParameters() const;
    const std::vector<std::string>& getItems() const { return m_Items; }

  private:
    std::vector<std::string> m_Items;
  };

  // Throws kxstd::CException when parsing fails.
  explicit WebUri(const std::string& uri);

  void parse(const std::string& uri);
  bool isEmpty() const;
  const std::string& getScheme() const { return m_Scheme; }
  const std::string& getAuthority() const { return m_Authority; }
  const std::string& getFragment() const { return m_Fragment; }
  Path& getPath() { return m_Path; }
  Query& getQuery() { return m_Query; }

private:
  std::string m_Scheme;
  std::string m_Authority;
  std::string m_Fragment;
  Path m_Path;
  Query m_Query;
};

} // namespace kxdadivor
