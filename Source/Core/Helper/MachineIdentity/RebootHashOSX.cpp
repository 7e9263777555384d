#include "Core/Helper/MachineIdentity/RebootHashOSX.h"

#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Platform/KXSystemMonitoring/KXHardwareInfo.h"

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <mutex>
#include <optional>
#include <vector>

namespace kxhelper
{

std::wstring RebootHashOSX::ComputeRebootHash(const std::wstring& input)
{
  std::vector<unsigned char> bytes;
  bytes.reserve(input.size() * 2);
  ByteWriter writer(bytes);
  // The text as UTF-16LE, surrogate pairs for characters beyond the basic plane.
  for (const wchar_t c : input)
  {
    const uint32_t code = static_cast<uint32_t>(c);
    if (code > 0xFFFF && code <= 0x10FFFF)
    {
      const uint32_t value = code - 0x10000;
      const uint32_t high = 0xD800 + (value >> 10);
      const uint32_t low = 0xDC00 + (value & 0x3FF);
      writer.Write(static_cast<uint16_t>(high));
      writer.Write(static_cast<uint16_t>(low));
      continue;
    }
    writer.Write(static_cast<uint16_t>(code));
  }
  unsigned char digest[CryptoPP::Weak::MD5::DIGESTSIZE];
  CryptoPP::Weak::MD5().CalculateDigest(digest, bytes.data(), bytes.size());

  static const wchar_t hex[] = L"0123456789abcdef";
  std::wstring text = L"{";
  for (int i = 0; i < 16; ++i)
  {
    if (i == 4 || i == 6 || i == 8 || i == 10)
      text += L'-';
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 0x0F];
  }
  text += L'}';
  return text;
}

std::wstring RebootHashOSX::RebootHashInput()
{
  const std::optional<std::time_t> boot = KXHardwareInfo::bootDate();
  if (boot)
    return kxstd::Utf8ToWString(KXHardwareInfo::dateDescription(*boot));
  if (GetLogLevel() <= 200)
    Log(L"RebootHashOSX: boot date unknown, hashing the current time", 200);
  return kxstd::Utf8ToWString(
      boost::posix_time::to_iso_extended_string(boost::posix_time::microsec_clock::universal_time()));
}

std::wstring RebootHashOSX::GetRebootHash()
{
  // Computed once; a first computation that throws leaves nothing behind, so the next call
  // tries again.
  static std::mutex mutex;
  static std::optional<std::wstring> hash;
  std::lock_guard<std::mutex> lock(mutex);
  if (!hash)
    hash = ComputeRebootHash(RebootHashInput());
  return *hash;
}

} // namespace kxhelper
