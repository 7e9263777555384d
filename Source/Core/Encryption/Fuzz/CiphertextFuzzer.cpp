// Ciphertexts come from storage and from peers: every cipher must refuse bad input with
// CryptoException (and the CCM IV check with nothing worse), never crash or hang.

#include "Core/Encryption/Cipher/CipherAESCBC.h"
#include "Core/Encryption/Cipher/CipherAESCCM.h"
#include "Core/Encryption/Cipher/CipherAESEAX.h"
#include "Core/Encryption/Cipher/CipherAESGCM.h"
#include "Core/Encryption/Cipher/CipherPassword.h"
#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyPassword.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace CiphertextFuzzer
{

struct Ciphers
{
  Ciphers()
  {
    std::vector<unsigned char> packed = {8, 0, 16, 0, 2, 0, 2, 0};
    for (unsigned char i = 0; i < 16; ++i)
      packed.push_back(i);
    const auto key = boost::make_shared<kxencrypt::CryptoKeyAES>(kxhelper::MakeByteArrayTuple(packed));
    all.push_back(std::make_unique<kxencrypt::CipherAESCBC>(key));
    all.push_back(std::make_unique<kxencrypt::CipherAESCCM>(key));
    all.push_back(std::make_unique<kxencrypt::CipherAESEAX>(key));
    all.push_back(std::make_unique<kxencrypt::CipherAESGCM>(key));
    all.push_back(std::make_unique<kxencrypt::CipherPassword>(boost::make_shared<kxencrypt::CryptoKeyPassword>(L"pw")));
  }
  std::vector<std::unique_ptr<kxencrypt::ICipher>> all;
};

} // namespace CiphertextFuzzer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const CiphertextFuzzer::Ciphers ciphers;
  if (size < 1)
    return 0;
  // The first byte picks the cipher; the rest is the ciphertext.
  const kxencrypt::ICipher& cipher = *ciphers.all[data[0] % ciphers.all.size()];
  const kxhelper::ByteArrayTuple ciphertext = kxhelper::MakeByteArrayTuple(data + 1, size - 1);
  try
  {
    cipher.Decrypt(ciphertext, kxencrypt::RandomSource());
  }
  catch (const kxencrypt::CryptoException&)
  {
  }
  return 0;
}
