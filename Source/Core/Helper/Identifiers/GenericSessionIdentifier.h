#pragma once

// A short session code: a kind letter and a number, shown with dashes for reading (s12-345-678)
// and without them in compact form (s12345678). A literal text may stand for the identifier as a
// whole; parsing exactly that text sets isLiteral instead of a number. Parsing never throws: a
// text that does not parse gives id 0, which is not valid.

#include <cstdint>
#include <string>

namespace kxhelper
{

class GenericSessionIdentifier
{
public:
  GenericSessionIdentifier(wchar_t kind, const std::wstring& literal);
  GenericSessionIdentifier(wchar_t kind, const std::wstring& literal, int32_t id);
  // Parses a typed or received code (see the source for the exact rules).
  GenericSessionIdentifier(wchar_t kind, const std::wstring& literal, const std::wstring& input);
  GenericSessionIdentifier(const GenericSessionIdentifier& other) = default;
  GenericSessionIdentifier& operator=(const GenericSessionIdentifier& other) = default;
  virtual ~GenericSessionIdentifier();

  // The same bits as unsigned (command parameters) and as signed.
  uint32_t GetId() const { return static_cast<uint32_t>(m_Id); }
  int32_t GetSignedId() const { return m_Id; }
  bool IsValid() const { return m_Id != 0; }
  bool IsLiteral() const { return m_IsLiteral; }
  wchar_t GetKind() const { return m_Kind; }

  // The literal when isLiteral is set; else kind, id / 1000000 (at least 2 digits), "-",
  // id % 1000000 / 1000 (3 digits), "-", id % 1000 (3 digits): s12-345-678.
  std::wstring ToString() const;
  // Kind and the id with at least 8 digits: s12345678. isLiteral is not consulted.
  std::wstring ToCompactString() const;

  // Values: equal when all fields are; ordered by kind, id, isLiteral, literal (map keys).
  bool operator==(const GenericSessionIdentifier& other) const;
  bool operator!=(const GenericSessionIdentifier& other) const { return !(*this == other); }
  bool operator<(const GenericSessionIdentifier& other) const;

private:
  std::wstring m_Literal;
  wchar_t m_Kind;
  int32_t m_Id = 0;
  bool m_IsLiteral = false;
};

} // namespace kxhelper
