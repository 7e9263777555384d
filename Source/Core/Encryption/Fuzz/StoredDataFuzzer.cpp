// The readers of outside bytes around the stored-data keys: wrapped keys (under AES, RSA and
// password keys), packed public and plain keys, buddy-data ciphertexts and account keys, SRP
// peer values, and online authentication tokens built from outside texts. Byte 0 selects the
// reader, byte 1 is the block cipher mode (or a length), the rest is the input. Checks that
// nothing reads past its input, that failures are CryptoException or BuddyDataException only,
// and that what imports exports and imports again the same.
//
// The AES wrapping key, the password and the data key of group 1 are fixed (see
// Tests/Data/StoredData/make-wrapped-keys.py), so that the seeds hold real wrapped keys; the RSA
// wrapping key and the account key are stored pairs of Tests/Data/Keys, never generated here.
#include "Core/Encryption/Buddy/BuddyDataEncryption.h"
#include "Core/Encryption/Key/CryptoKey.h"
#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Srp/SRP.h"
#include "Core/Encryption/StoredData/StoredDataEncryption.h"
#include "Core/Encryption/StoredData/StoredDataEncryptionLowLevel.h"
#include "Core/Encryption/Token/OnlineAuthToken.h"
#include "Core/Encryption/Token/OnlineAuthTokenParameters.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/Std/CException.h"
#include "TestSupport/TestData.h"
// The cipher factory of the tests stands in for the secure-network library's.
#include "Core/Encryption/Tests/FakeStoredDataCipherFactory.cpp"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace StoredDataFuzzerDetail
{

using kxencrypt::StoredDataKeyHandle;
using kxhelper::ByteArrayTuple;
namespace SDE = kxencrypt::StoredDataEncryption;

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

ByteArrayTuple Packed(uint8_t first, uint16_t flags)
{
  unsigned char bytes[8 + 32] = {8, 0, 32, 0, static_cast<unsigned char>(flags), 0, 2, 0};
  for (int i = 0; i < 32; ++i)
    bytes[8 + i] = static_cast<unsigned char>(first + i);
  return kxhelper::MakeByteArrayTuple(bytes, sizeof(bytes));
}

// A stored RSA pair with the wrapping flag.
ByteArrayTuple StoredPair(const std::string& name)
{
  return kxhelper::MakeByteArrayTuple(zeliotest::ReadTestData("Keys/" + name + ".wrapping.packed"));
}

struct Fixture
{
  Fixture()
  {
    zeliotest::FakeStoredDataCipherFactory::Install();
    const auto lowLevel = kxencrypt::StoredDataEncryptionLowLevel::GetInstance();
    aesWrapping = SDE::AdoptKeyID(lowLevel->ImportPlainKey(Packed(0x40, 3)));
    password = SDE::CreatePasswordKey(L"fuzz password");
    rsaWrapping = SDE::AdoptKeyID(lowLevel->ImportPlainKey(StoredPair("rsa2048-e17")));
    const StoredDataKeyHandle account = SDE::AdoptKeyID(lowLevel->ImportPlainKey(StoredPair("rsa2048-e17-2")));
    buddy.ImportAccountKey(SDE::ExportSecretKey(account, password, 1));
    const StoredDataKeyHandle dataKey = SDE::AdoptKeyID(lowLevel->ImportPlainKey(Packed(0x00, 2)));
    buddy.AddGroupKey(1, SDE::ExportSecretKey(dataKey, buddy.GetAccountKeyHandle(), 1));
    verifier = kxencrypt::SRP::CreatePasswordVerifier(kxhelper::MakeByteArrayTuple("saltsalt", 8), L"user", L"pw");
  }

  StoredDataKeyHandle aesWrapping;
  StoredDataKeyHandle password;
  StoredDataKeyHandle rsaWrapping;
  kxencrypt::BuddyDataEncryption buddy{L"fuzz password"};
  ByteArrayTuple verifier;
};

Fixture& GetFixture()
{
  static Fixture fixture;
  return fixture;
}

// An imported key exports its secret form, and that imports again to the same form.
void CheckReimport(const StoredDataKeyHandle& key)
{
  const auto lowLevel = kxencrypt::StoredDataEncryptionLowLevel::GetInstance();
  const auto object = lowLevel->GetKey(key.GetKeyID());
  Check(object != nullptr);
  if (!object->IsSecret())
    return;
  const ByteArrayTuple packed = object->ExportKey();
  const StoredDataKeyHandle again = SDE::AdoptKeyID(lowLevel->ImportPlainKey(packed));
  Check(lowLevel->GetKey(again.GetKeyID())->ExportKey() == packed);
}

void ImportWrapped(const StoredDataKeyHandle& wrappingKey, const ByteArrayTuple& input, uint32_t mode)
{
  CheckReimport(SDE::ImportKey(wrappingKey, input, mode));
}

void Run(uint8_t selector, uint8_t parameter, const ByteArrayTuple& input)
{
  Fixture& fixture = GetFixture();
  const auto lowLevel = kxencrypt::StoredDataEncryptionLowLevel::GetInstance();
  const uint32_t mode = parameter % 5; // 0 is no mode: refused by the cipher factory
  switch (selector % 10)
  {
  case 0:
    ImportWrapped(fixture.aesWrapping, input, mode);
    break;
  case 1:
    ImportWrapped(fixture.rsaWrapping, input, mode);
    break;
  case 2:
    ImportWrapped(fixture.password, input, mode);
    break;
  case 3:
  {
    const StoredDataKeyHandle key = SDE::ImportPublicKey(input);
    Check(key.IsWrappingKey() && !key.IsSecretKey());
    Check(!ByteArrayHelper::IsEmpty(SDE::ExportPublicKey(key)));
    break;
  }
  case 4:
    CheckReimport(SDE::AdoptKeyID(lowLevel->ImportPlainKey(input)));
    break;
  case 5:
    switch (parameter % 3)
    {
    case 0:
      fixture.buddy.DecryptStringWithGroupKey(1, input);
      break;
    case 1:
      fixture.buddy.DecryptWithGroupKey(1, input, mode);
      break;
    default:
    {
      const auto key = fixture.buddy.DecryptKeyWithGroupKey(1, input, mode);
      const uint64_t length = key->GetKey().GetLength();
      Check(length == 16 || length == 24 || length == 32);
      break;
    }
    }
    break;
  case 6:
  {
    kxencrypt::BuddyDataEncryption buddy(L"fuzz password");
    buddy.ImportAccountKey(input);
    Check(buddy.GetAccountKeyHandle().IsValid());
    break;
  }
  case 7:
  {
    kxencrypt::SRP client(L"pw", kxhelper::MakeByteArrayTuple("\x01\x02\x03", 3));
    const auto [ok, key] = client.ComputeClientSessionKey(input, kxhelper::MakeByteArrayTuple("saltsalt", 8), L"user");
    Check(ok ? key.get<0>() == 32 : ByteArrayHelper::IsEmpty(key));
    break;
  }
  case 8:
  {
    const auto [ok, B, key] = kxencrypt::SRP::ComputeServerSessionKey(input, fixture.verifier);
    Check(ok ? key.get<0>() == 32 && B.get<0>() > 0 : ByteArrayHelper::IsEmpty(key));
    break;
  }
  default:
  {
    // Parameter = length of the name; the rest is the MAC key.
    const uint64_t length = input.get<0>();
    const uint64_t nameLength = parameter < length ? parameter : length;
    const char* bytes = reinterpret_cast<const char*>(input.get<1>().get());
    const std::string name = bytes ? std::string(bytes, nameLength) : std::string();
    kxencrypt::OnlineAuthTokenParameters parameters(
        1, 3, name, kxhelper::MakeByteArrayTuple(bytes ? bytes + nameLength : nullptr, length - nameLength));
    parameters.SetValue2(2);
    const kxencrypt::OnlineAuthToken token(parameters);
    kxhelper::BCommand parsed;
    Check(parsed.DeserializeExact(token.GetData().GetTuple()));
    Check(parsed.GetParamUTF8(5).second == name);
    Check(token.GetName() == name);
    Check(token.IsValid() == !name.empty());
    Check(token.GetMac().GetLength() == 64);
    break;
  }
  }
}

} // namespace StoredDataFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2)
    return 0;
  const kxhelper::ByteArrayTuple input = kxhelper::MakeByteArrayTuple(data + 2, size - 2);
  try
  {
    StoredDataFuzzerDetail::Run(data[0], data[1], input);
  }
  catch (const kxstd::CException&)
  {
    // CryptoException, BuddyDataException and the byte-array helpers' own failures: refused input.
  }
  return 0;
}
