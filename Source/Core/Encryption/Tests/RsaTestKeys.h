#pragma once

// The RSA test pairs of Tests/Data/Keys (made once by make-test-keys.sh), as packed bytes, key
// objects or keys of the process's key store. Tests load these; only the test of key generation
// itself generates a key.
//   rsa2048-e17, rsa2048-e17-2, rsa2048-e17-3   exponent 17, as the key generation makes them
//   rsa2048-e65537                              exponent 65537

#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/StoredData/StoredDataKeyHandle.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace kxencrypttest
{

// Which packed form of a pair: with or without its private part, with or without the wrapping
// flag.
enum class RsaForm
{
  Full,
  Public,
  WrappingFull,
  WrappingPublic,
};

kxhelper::ByteArrayTuple PackedRsaKey(const std::string& name, RsaForm form = RsaForm::Full);
boost::shared_ptr<kxencrypt::CryptoKeyRSA> LoadRsaKey(const std::string& name, RsaForm form = RsaForm::Full);

// The pair added to the process's stored-data key store, in place of a newly generated one
// (StoredDataEncryptionLowLevel::CreateRSAKey): its id, or a handle that owns it.
uint64_t AddRsaKeyToStore(const std::string& name, bool wrapping);
kxencrypt::StoredDataKeyHandle RsaKeyHandle(const std::string& name, bool wrapping);

// A public key of the master-key kind (type 5): no secret, wrapping, never exported.
class MasterKindKey : public kxencrypt::CryptoKeyRSA
{
public:
  explicit MasterKindKey(const kxencrypt::CryptoKeyRSA& from);
};

} // namespace kxencrypttest
