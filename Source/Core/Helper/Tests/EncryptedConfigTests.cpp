// Encrypted strings of the custom configuration (storage cipher over UTF-16LE, in Base64) and the
// runtime start-up.
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/Clock/TickCount.h"
#include "Core/Helper/Encoding/Base64.h"
#include "Core/Helper/Encryption/CEncryption.h"
#include "Core/Helper/Encryption/EncryptedConfigString.h"
#include "Core/Helper/Encryption/LegacyCryptoKeys.h"
#include "Core/Helper/StartupInformation/RuntimeHelpers.h"
#include "Core/Helper/StartupInformation/StartSecond.h"
#include "Core/Helper/Tests/LegacyCryptoTestSupport.h"
#include "Platform/IPP/IppCore.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/OwnProcess.h"

#include <gmock/gmock.h>

#include <string>

namespace EncryptedConfigTests
{

using namespace LegacyCryptoTestSupport;

const Bytes kKey = BytesFromHex("00112233445566778899aabbccddeeff");
const Bytes kIV = BytesFromHex("0f0e0d0c0b0a09080706050403020100");

void Configure()
{
  ASSERT_TRUE(kxhelper::LegacyCryptoKeys::SetStorageKey(kKey));
  ASSERT_TRUE(kxhelper::LegacyCryptoKeys::SetStorageIV(kIV));
}

// Encrypted by openssl, as the tool that writes the configuration would.
std::wstring OpensslConfigValue(Bytes plaintext)
{
  plaintext.resize((plaintext.size() + 15) / 16 * 16);
  WriteTemp("value.bin", plaintext);
  EXPECT_TRUE(
      Openssl("enc -aes-128-cbc -nopad -K " + ToHex(kKey) + " -iv " + ToHex(kIV) + " -in value.bin -out value.enc"));
  const Bytes encrypted = ReadTemp("value.enc");
  return kxhelper::Base64EncodeToWString(encrypted.data(), encrypted.size());
}

TEST(EncryptedConfig, DecodesZeroPaddedUtf16)
{
  Configure();
  EXPECT_EQ(kxhelper::DecodeEncryptedConfigString(OpensslConfigValue(Bytes{'a', 0, 'b', 0, 'c', 0})), L"abc");

  const std::wstring text = L"proxy.example.com:8080 \u00fc\U0001F600";
  EXPECT_EQ(
      kxhelper::DecodeEncryptedConfigString(OpensslConfigValue(ToBytes(ByteArrayHelper::FromWString(text, false)))),
      text);

  // What our own storage cipher writes reads back the same way.
  const Bytes utf16 = ToBytes(ByteArrayHelper::FromWString(L"abc", true));
  const Bytes encrypted = ToBytes(kxhelper::CEncryption::EncryptWithStorageKey(utf16.data(), utf16.size()));
  EXPECT_EQ(kxhelper::DecodeEncryptedConfigString(kxhelper::Base64EncodeToWString(encrypted.data(), encrypted.size())),
            L"abc");
}

TEST(EncryptedConfig, EmptyResults)
{
  ZELIOTEST_IN_OWN_PROCESS();
  zeliotest::LogCapture capture(0);
  // Not configured: the empty text, not a zero-key decryption.
  EXPECT_EQ(kxhelper::DecodeEncryptedConfigString(L"AAAAAAAAAAAAAAAAAAAAAA=="), L"");
  EXPECT_TRUE(capture.Contains(L"CEncryption::DecryptWithStorageKey: storage key is not configured"));

  Configure();
  const std::pair<const char*, std::wstring> cases[] = {
      {"empty", L""},
      {"NULs only", OpensslConfigValue(Bytes(16, 0))},
      {"not whole blocks", kxhelper::Base64EncodeToWString(kKey.data(), 15)},
      {"not Base64", L"*"},
  };
  for (const auto& [name, value] : cases)
    EXPECT_EQ(kxhelper::DecodeEncryptedConfigString(value), L"") << name;
}

TEST(RuntimeStartup, StoresTheStartSecondAndStartsTheImagingKit)
{
  ZELIOTEST_IN_OWN_PROCESS();
  EXPECT_EQ(kxhelper::GetStartSecond(), 0u);
  const uint64_t before = kxhelper::GetTickCountMs() / 1000;
  kxhelper::InitializeRuntimeHelpers();
  const uint64_t after = kxhelper::GetTickCountSeconds();
  EXPECT_GE(kxhelper::GetStartSecond(), before);
  EXPECT_LE(kxhelper::GetStartSecond(), after);

  // The kit is initialised: its processor variant is known.
  EXPECT_EQ(std::string(ippSelectedCpuVariant()).size(), 2u);
  kxhelper::InitializeRuntimeHelpers();
  EXPECT_GE(kxhelper::GetStartSecond(), after);
}

} // namespace EncryptedConfigTests
