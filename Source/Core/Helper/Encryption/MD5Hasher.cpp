#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include "Core/Helper/Encryption/MD5Hasher.h"

#include "Core/Helper/ByteArray/ByteArrayHelper.h"

#include <cryptopp/md5.h>

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace kxhelper
{

MD5Hasher::MD5Hasher()
  : m_Hash(std::make_unique<CryptoPP::Weak1::MD5>())
{
}

MD5Hasher::MD5Hasher(const MD5Hasher& other)
  : m_Hash(std::make_unique<CryptoPP::Weak1::MD5>(*other.m_Hash))
{
}

MD5Hasher& MD5Hasher::operator=(const MD5Hasher& other)
{
  if (this != &other)
    m_Hash = std::make_unique<CryptoPP::Weak1::MD5>(*other.m_Hash);
  return *this;
}

MD5Hasher::~MD5Hasher() = default;

bool MD5Hasher::Update(const unsigned char* bytes, uint64_t length)
{
  if (length == 0 || bytes == nullptr)
    return false;
  // Crypto++ takes size_t; feed very long inputs in pieces all the same.
  while (length > 0)
  {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(length, 1u << 30));
    m_Hash->Update(bytes, piece);
    bytes += piece;
    length -= piece;
  }
  return true;
}

bool MD5Hasher::Update(const std::wstring& text)
{
  if (text.empty())
    return false;
  const ByteArrayTuple bytes = ByteArrayHelper::FromWString(text, false);
  return Update(bytes.get<1>().get(), bytes.get<0>());
}

ByteArrayTuple MD5Hasher::Final()
{
  ByteArrayTuple digest = MakeByteArrayTuple(CryptoPP::Weak1::MD5::DIGESTSIZE);
  m_Hash->Final(digest.get<1>().get());
  return digest;
}

bool MD5Hasher::Verify(const ByteArrayTuple& expected)
{
  const ByteArrayTuple digest = Final();
  const unsigned char* expectedBytes = expected.get<1>().get();
  return expected.get<0>() == digest.get<0>() && expectedBytes != nullptr &&
         std::memcmp(expectedBytes, digest.get<1>().get(), digest.get<0>()) == 0;
}

std::wstring MD5Hasher::HashToHex(const ByteArrayTuple& bytes)
{
  MD5Hasher hasher;
  hasher.Update(bytes.get<1>().get(), bytes.get<1>() ? bytes.get<0>() : 0);
  const ByteArrayTuple digest = hasher.Final();
  std::wostringstream text;
  text << std::hex << std::uppercase << std::setfill(L'0');
  for (uint64_t i = 0; i < digest.get<0>(); ++i)
    text << std::setw(2) << static_cast<unsigned int>(digest.get<1>()[i]);
  return text.str();
}

std::wstring MD5Hasher::HashToHex(const std::wstring& text)
{
  return HashToHex(ByteArrayHelper::FromWString(text, false));
}

} // namespace kxhelper
