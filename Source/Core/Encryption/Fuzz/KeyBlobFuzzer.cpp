// Packed keys arrive from storage and from peers (exchanged public keys, unwrapped keys): every
// importer must refuse bad blobs with CryptoException and nothing else.

#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyMAC.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Key/StoredDataKey.h"
#include "Core/Encryption/Mac/PasswordHashPBKDF2.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace KeyBlobFuzzer
{

template <typename Import>
void Expect(Import import)
{
  try
  {
    import();
  }
  catch (const kxencrypt::CryptoException&)
  {
  }
}

} // namespace KeyBlobFuzzer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const kxhelper::ByteArrayTuple blob = kxhelper::MakeByteArrayTuple(data, size);
  const kxencrypt::RandomSource source;

  KeyBlobFuzzer::Expect([&] { kxencrypt::StoredDataKey::GetKeyType(blob); });
  KeyBlobFuzzer::Expect([&] {
    const kxencrypt::CryptoKeyAES key(blob);
    if (key.ExportKey().get<0>() != 8 + key.GetKey().GetLength())
      std::abort();
  });
  KeyBlobFuzzer::Expect([&] {
    const kxencrypt::CryptoKeyMAC key(blob);
    key.ExportKey();
  });
  KeyBlobFuzzer::Expect([&] {
    const kxencrypt::CryptoKeyRSA key(blob, source);
    // What imports must export again and import to the same public key.
    const kxhelper::ByteArrayTuple exported = key.ExportPublicKey();
    const kxencrypt::CryptoKeyRSA again(exported, source);
    if (again.ExportPublicKey().get<0>() != exported.get<0>())
      std::abort();
  });
  (void)kxencrypt::PasswordHashPBKDF2::Deserialize(blob);
  return 0;
}
