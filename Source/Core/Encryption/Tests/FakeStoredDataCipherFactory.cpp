#include "FakeStoredDataCipherFactory.h"

#include "Core/Encryption/Cipher/CipherAESCBC.h"
#include "Core/Encryption/Cipher/CipherAESCCM.h"
#include "Core/Encryption/Cipher/CipherAESEAX.h"
#include "Core/Encryption/Cipher/CipherAESGCM.h"
#include "Core/Encryption/Cipher/CipherBase.h"
#include "Core/Encryption/Cipher/CipherPassword.h"
#include "Core/Encryption/Cipher/CipherRSA.h"
#include "Core/Encryption/Key/ICryptoKey.h"
#include "Core/Encryption/StoredData/StoredDataEncryptionLowLevel.h"
#include "Core/Encryption/StoredData/StoredDataMasterKey.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <boost/make_shared.hpp>

namespace zeliotest
{

namespace FakeStoredDataCipherFactoryDetail
{

class FailingCipher : public kxencrypt::CipherBase
{
public:
  explicit FailingCipher(boost::shared_ptr<kxencrypt::ICipher> inner)
    : m_Inner(std::move(inner))
  {
  }
  using CipherBase::Decrypt;
  using CipherBase::Encrypt;
  kxhelper::ByteArrayTuple Encrypt(const kxhelper::ByteArrayTuple&, const kxencrypt::IRandomSource&) const override
  {
    throw kxencrypt::CryptoException("FakeCipher: encryption failed", 6);
  }
  kxhelper::ByteArrayTuple Decrypt(const kxhelper::ByteArrayTuple& ciphertext,
                                   const kxencrypt::IRandomSource& random) const override
  {
    return m_Inner->Decrypt(ciphertext, random);
  }

private:
  boost::shared_ptr<kxencrypt::ICipher> m_Inner;
};

boost::shared_ptr<kxencrypt::ICipher> MakeCipher(const boost::shared_ptr<kxencrypt::ICryptoKey>& key, uint32_t mode)
{
  switch (key->GetKeyType())
  {
  case 1:
  case 5:
    return boost::make_shared<kxencrypt::CipherRSA>(key);
  case 2:
  case 6:
    switch (mode)
    {
    case 1:
      return boost::make_shared<kxencrypt::CipherAESCBC>(key);
    case 2:
      return boost::make_shared<kxencrypt::CipherAESCCM>(key);
    case 3:
      return boost::make_shared<kxencrypt::CipherAESEAX>(key);
    case 4:
      return boost::make_shared<kxencrypt::CipherAESGCM>(key);
    default:
      throw kxencrypt::CryptoException("CreateCipher: Unknown BlockCipherMode", 3);
    }
  case 3:
    return boost::make_shared<kxencrypt::CipherPassword>(key);
  default:
    throw kxencrypt::CryptoException("CreateCipher: Unknown KeyType", 3);
  }
}

} // namespace FakeStoredDataCipherFactoryDetail

boost::shared_ptr<FakeStoredDataCipherFactory> FakeStoredDataCipherFactory::Install()
{
  auto factory = boost::make_shared<FakeStoredDataCipherFactory>();
  kxencrypt::StoredDataEncryptionLowLevel::SetCipherFactory(factory);
  return factory;
}

boost::shared_ptr<kxencrypt::ICipher>
FakeStoredDataCipherFactory::CreateStoredDataCipher(const boost::shared_ptr<kxencrypt::ICryptoKey>& key,
                                                    uint32_t blockCipherMode) const
{
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Requests.emplace_back(key->GetKeyType(), blockCipherMode);
    if (const auto* master = dynamic_cast<const kxencrypt::StoredDataMasterKey*>(key.get()))
      m_MasterKeys.push_back(master->GetWellKnownId());
  }
  auto cipher = FakeStoredDataCipherFactoryDetail::MakeCipher(key, blockCipherMode);
  if (m_FailEncryption)
    return boost::make_shared<FakeStoredDataCipherFactoryDetail::FailingCipher>(cipher);
  return cipher;
}

std::vector<std::pair<int32_t, uint32_t>> FakeStoredDataCipherFactory::Requests() const
{
  std::lock_guard<std::mutex> guard(m_Lock);
  return m_Requests;
}

std::vector<int32_t> FakeStoredDataCipherFactory::MasterKeysUsed() const
{
  std::lock_guard<std::mutex> guard(m_Lock);
  return m_MasterKeys;
}

} // namespace zeliotest
