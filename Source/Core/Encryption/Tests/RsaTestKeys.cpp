#include "Core/Encryption/Tests/RsaTestKeys.h"

#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/StoredData/StoredDataEncryption.h"
#include "Core/Encryption/StoredData/StoredDataEncryptionLowLevel.h"
#include "TestSupport/TestData.h"

#include <boost/make_shared.hpp>
#include <cryptopp/rsa.h>

namespace kxencrypttest
{

kxhelper::ByteArrayTuple PackedRsaKey(const std::string& name, RsaForm form)
{
  const char* suffix = ".packed";
  switch (form)
  {
  case RsaForm::Full:
    suffix = ".packed";
    break;
  case RsaForm::Public:
    suffix = ".public.packed";
    break;
  case RsaForm::WrappingFull:
    suffix = ".wrapping.packed";
    break;
  case RsaForm::WrappingPublic:
    suffix = ".wrapping.public.packed";
    break;
  }
  return kxhelper::MakeByteArrayTuple(zeliotest::ReadTestData("Keys/" + name + suffix));
}

boost::shared_ptr<kxencrypt::CryptoKeyRSA> LoadRsaKey(const std::string& name, RsaForm form)
{
  return boost::make_shared<kxencrypt::CryptoKeyRSA>(PackedRsaKey(name, form), kxencrypt::RandomSource());
}

uint64_t AddRsaKeyToStore(const std::string& name, bool wrapping)
{
  return kxencrypt::StoredDataEncryptionLowLevel::GetInstance()->ImportPlainKey(
      PackedRsaKey(name, wrapping ? RsaForm::WrappingFull : RsaForm::Full));
}

kxencrypt::StoredDataKeyHandle RsaKeyHandle(const std::string& name, bool wrapping)
{
  return kxencrypt::StoredDataEncryption::AdoptKeyID(AddRsaKeyToStore(name, wrapping));
}

MasterKindKey::MasterKindKey(const kxencrypt::CryptoKeyRSA& from)
  : CryptoKeyRSA(kxencrypt::KeyTypeMasterKey, true)
{
  secret = false;
  publicKey->Initialize(from.GetPublicKey()->GetModulus(), from.GetPublicKey()->GetPublicExponent());
}

} // namespace kxencrypttest
