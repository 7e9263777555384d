#pragma once

// MD5 as a fingerprint (handshakes, request tokens, database names), not for security. Digests
// are 16 bytes; the hex texts are 32 upper-case digits.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <memory>
#include <string>

namespace CryptoPP
{
namespace Weak1
{
class MD5;
}
} // namespace CryptoPP

namespace kxhelper
{

class MD5Hasher
{
public:
  MD5Hasher();
  // Copies the running state: both can go on independently.
  MD5Hasher(const MD5Hasher& other);
  MD5Hasher& operator=(const MD5Hasher& other);
  ~MD5Hasher();

  // False, adding nothing, for no bytes.
  bool Update(const unsigned char* bytes, uint64_t length);
  // The text as UTF-16LE without terminator; false for the empty text.
  bool Update(const std::wstring& text);
  // The digest of everything added; the computation starts over.
  ByteArrayTuple Final();
  // Final() compared with a 16-byte expected digest; starts over either way.
  bool Verify(const ByteArrayTuple& expected);

  static std::wstring HashToHex(const ByteArrayTuple& bytes);
  static std::wstring HashToHex(const std::wstring& text);

private:
  std::unique_ptr<CryptoPP::Weak1::MD5> m_Hash;
};

} // namespace kxhelper
