// Our crypto wrappers beside the same Crypto++ primitive called directly. Each pair does the same
// work per message: draw the IV, make the mode object, set key and IV, encrypt into a buffer.

#include "Core/Encryption/Cipher/CipherAESCBC.h"
#include "Core/Encryption/Cipher/CipherAESGCM.h"
#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyPassword.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Mac/PasswordHashPBKDF2.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Signature/SignatureRSA_SHA2_512.h"
#include "TestSupport/TestData.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/gcm.h>
#include <cryptopp/modes.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pssr.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>

#include <string>
#include <vector>

namespace CryptoBenchmark
{

constexpr size_t MiB = 1024 * 1024;
constexpr size_t Packet = 1400;

const kxencrypt::RandomSource& Source()
{
  static const kxencrypt::RandomSource source;
  return source;
}

CryptoPP::RandomNumberGenerator& DirectRng()
{
  static thread_local CryptoPP::AutoSeededRandomPool pool;
  return pool;
}

const boost::shared_ptr<kxencrypt::CryptoKeyAES>& AesKey()
{
  static const auto key = boost::make_shared<kxencrypt::CryptoKeyAES>(false, Source());
  return key;
}

kxhelper::ByteArrayTuple Plaintext(size_t length)
{
  kxhelper::ByteArrayTuple bytes = kxhelper::MakeZeroedByteArrayTuple(length);
  for (size_t i = 0; i < length; ++i)
    bytes.get<1>()[i] = static_cast<unsigned char>(i);
  return bytes;
}

// --- AES-GCM encryption
void OursGcmEncrypt(benchmark::State& state)
{
  const kxencrypt::CipherAESGCM cipher(AesKey());
  const kxhelper::ByteArrayTuple plaintext = Plaintext(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(cipher.Encrypt(plaintext, Source()));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void DirectGcmEncrypt(benchmark::State& state)
{
  const kxhelper::CByteArrayWrapper& key = AesKey()->GetKey();
  const size_t n = static_cast<size_t>(state.range(0));
  const kxhelper::ByteArrayTuple plaintext = Plaintext(n);
  for (auto _ : state)
  {
    std::vector<unsigned char> out(4 + 12 + n + 16);
    DirectRng().GenerateBlock(out.data() + 4, 12);
    CryptoPP::GCM<CryptoPP::AES>::Encryption gcm;
    gcm.SetKeyWithIV(key.GetData(), key.GetLength(), out.data() + 4, 12);
    gcm.ProcessString(out.data() + 16, plaintext.get<1>().get(), n);
    gcm.TruncatedFinal(out.data() + 16 + n, 16);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// --- AES-GCM decryption
void OursGcmDecrypt(benchmark::State& state)
{
  const kxencrypt::CipherAESGCM cipher(AesKey());
  const kxhelper::ByteArrayTuple ciphertext = cipher.Encrypt(Plaintext(static_cast<size_t>(state.range(0))), Source());
  for (auto _ : state)
    benchmark::DoNotOptimize(cipher.Decrypt(ciphertext, Source()));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void DirectGcmDecrypt(benchmark::State& state)
{
  const kxencrypt::CipherAESGCM cipher(AesKey());
  const size_t n = static_cast<size_t>(state.range(0));
  const kxhelper::ByteArrayTuple ciphertext = cipher.Encrypt(Plaintext(n), Source());
  const unsigned char* bytes = ciphertext.get<1>().get();
  const kxhelper::CByteArrayWrapper& key = AesKey()->GetKey();
  for (auto _ : state)
  {
    std::vector<unsigned char> out(n);
    CryptoPP::GCM<CryptoPP::AES>::Decryption gcm;
    gcm.SetKeyWithIV(key.GetData(), key.GetLength(), bytes + 4, 12);
    gcm.ProcessString(out.data(), bytes + 16, n);
    if (!gcm.TruncatedVerify(bytes + 16 + n, 16))
      state.SkipWithError("tag");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// --- AES-CBC encryption
void OursCbcEncrypt(benchmark::State& state)
{
  const kxencrypt::CipherAESCBC cipher(AesKey());
  const kxhelper::ByteArrayTuple plaintext = Plaintext(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(cipher.Encrypt(plaintext, Source()));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void DirectCbcEncrypt(benchmark::State& state)
{
  const kxhelper::CByteArrayWrapper& key = AesKey()->GetKey();
  const size_t n = static_cast<size_t>(state.range(0));
  const kxhelper::ByteArrayTuple plaintext = Plaintext(n);
  for (auto _ : state)
  {
    std::vector<unsigned char> out(n - n % 16 + 32);
    DirectRng().GenerateBlock(out.data(), 16);
    CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption cbc;
    cbc.SetKeyWithIV(key.GetData(), key.GetLength(), out.data(), 16);
    CryptoPP::StreamTransformationFilter filter(cbc, new CryptoPP::ArraySink(out.data() + 16, out.size() - 16));
    filter.Put(plaintext.get<1>().get(), n);
    filter.MessageEnd();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// --- RSA-2048 PSS-SHA512 sign and verify, with the test key made by openssl.
kxhelper::ByteArrayTuple ReadKeyFile(const std::string& name)
{
  return kxhelper::MakeByteArrayTuple(zeliotest::ReadTestData("Keys/" + name));
}

const boost::shared_ptr<kxencrypt::CryptoKeyRSA>& RsaKey()
{
  static const auto key = boost::make_shared<kxencrypt::CryptoKeyRSA>(ReadKeyFile("rsa2048-e17.packed"), Source());
  return key;
}

using Pss = CryptoPP::RSASS<CryptoPP::PSS, CryptoPP::SHA512>;
const kxhelper::ByteArrayTuple& Message()
{
  static const kxhelper::ByteArrayTuple message = Plaintext(600);
  return message;
}

void OursRsaSign(benchmark::State& state)
{
  const kxencrypt::SignatureRSA_SHA2_512 signature(RsaKey());
  for (auto _ : state)
    benchmark::DoNotOptimize(signature.Sign(Message(), Source()));
}

void DirectRsaSign(benchmark::State& state)
{
  for (auto _ : state)
  {
    const Pss::Signer signer(*RsaKey()->GetPrivateKey());
    std::vector<unsigned char> out(signer.MaxSignatureLength());
    benchmark::DoNotOptimize(signer.SignMessage(DirectRng(), Message().get<1>().get(), Message().get<0>(), out.data()));
  }
}

void OursRsaVerify(benchmark::State& state)
{
  const kxencrypt::SignatureRSA_SHA2_512 signature(RsaKey());
  const kxhelper::ByteArrayTuple signed_ = signature.Sign(Message(), Source());
  for (auto _ : state)
    benchmark::DoNotOptimize(signature.Verify(Message(), signed_));
}

void DirectRsaVerify(benchmark::State& state)
{
  const kxencrypt::SignatureRSA_SHA2_512 signature(RsaKey());
  const kxhelper::ByteArrayTuple signed_ = signature.Sign(Message(), Source());
  for (auto _ : state)
  {
    const Pss::Verifier verifier(*RsaKey()->GetPublicKey());
    benchmark::DoNotOptimize(
        verifier.VerifyMessage(Message().get<1>().get(), Message().get<0>(), signed_.get<1>().get(), signed_.get<0>()));
  }
}

// --- PBKDF2-HMAC-SHA512 at the two counts in use: 2048 (password cipher, 16 bytes) and 10,000
// (stored password hashes, 64 bytes).
void OursPbkdf2PasswordCipher(benchmark::State& state)
{
  const kxencrypt::CryptoKeyPassword key(L"correct horse battery staple");
  const kxhelper::ByteArrayTuple salt = Plaintext(16);
  for (auto _ : state)
    benchmark::DoNotOptimize(key.DeriveKey(salt, 16, 2048));
}

void DirectPbkdf2PasswordCipher(benchmark::State& state)
{
  const kxencrypt::CryptoKeyPassword key(L"correct horse battery staple");
  const kxhelper::ByteArrayTuple salt = Plaintext(16);
  for (auto _ : state)
  {
    unsigned char out[16];
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA512> pbkdf2;
    pbkdf2.DeriveKey(out, sizeof(out), 0, key.GetKey().GetData(), key.GetKey().GetLength(), salt.get<1>().get(), 16,
                     2048, 0);
    benchmark::DoNotOptimize(out);
  }
}

void OursPbkdf2PasswordHash(benchmark::State& state)
{
  const kxhelper::CByteArrayWrapper salt(Plaintext(16), true);
  for (auto _ : state)
    benchmark::DoNotOptimize(kxencrypt::PasswordHashPBKDF2::HashPassword("correct horse", salt, 10000, 64));
}

void DirectPbkdf2PasswordHash(benchmark::State& state)
{
  const kxhelper::ByteArrayTuple salt = Plaintext(16);
  const std::string password = "correct horse";
  for (auto _ : state)
  {
    unsigned char out[64];
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA512> pbkdf2;
    pbkdf2.DeriveKey(out, sizeof(out), 0, reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                     salt.get<1>().get(), 16, 10000, 0);
    benchmark::DoNotOptimize(out);
  }
}

BENCHMARK(OursGcmEncrypt)->Arg(MiB)->Arg(Packet);
BENCHMARK(DirectGcmEncrypt)->Arg(MiB)->Arg(Packet);
BENCHMARK(OursGcmDecrypt)->Arg(MiB)->Arg(Packet);
BENCHMARK(DirectGcmDecrypt)->Arg(MiB)->Arg(Packet);
BENCHMARK(OursCbcEncrypt)->Arg(MiB)->Arg(Packet);
BENCHMARK(DirectCbcEncrypt)->Arg(MiB)->Arg(Packet);
BENCHMARK(OursRsaSign);
BENCHMARK(DirectRsaSign);
BENCHMARK(OursRsaVerify);
BENCHMARK(DirectRsaVerify);
BENCHMARK(OursPbkdf2PasswordCipher)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectPbkdf2PasswordCipher)->Unit(benchmark::kMillisecond);
BENCHMARK(OursPbkdf2PasswordHash)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectPbkdf2PasswordHash)->Unit(benchmark::kMillisecond);

} // namespace CryptoBenchmark
