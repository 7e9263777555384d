#pragma once

// Password-authenticated key exchange. The structure is SRP-3 (RFC 2945: B = v + g^b, u from the
// first 32 bits of a hash of B, no multiplier k) over the 2048-bit group of RFC 5054 with
// SHA-512 in place of SHA-1; it is not SRP-6a and does not reproduce RFC 5054's test vectors.
// Numbers leave this unit unsigned big endian in minimal length; incoming numbers are read
// unsigned big endian from whatever length they have.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace CryptoPP
{
class Integer;
}

namespace kxencrypt
{

// The client side of one authentication attempt; the server side keeps no object.
class SRP
{
public:
  // Session keys by name; the key computation fills in each entry's 64-byte value. Names must
  // not be empty (std::invalid_argument).
  using NamedKeys = std::map<std::string, kxhelper::ByteArrayTuple>;

  // A non-empty privateValue sets the private exponent a from its big-endian bytes; otherwise it
  // is 0 until CreatePublicValue.
  SRP(const std::wstring& password, const kxhelper::ByteArrayTuple& privateValue);
  ~SRP();
  SRP(const SRP&) = delete;
  SRP& operator=(const SRP&) = delete;

  // x: the first 20 bytes of SHA-512(salt | SHA-512(UTF-8(user) ":" UTF-8(password))). Throws
  // CryptoException "SRP::CreatePasswordValue: invalid salt size", code 8, for an empty salt.
  // Callers include cryptopp/integer.h.
  static CryptoPP::Integer CreatePasswordValue(const kxhelper::ByteArrayTuple& salt, const std::wstring& user,
                                               const std::wstring& password);
  // v = g^x mod N. Throws CryptoException "SRP::CreatePasswordVerifier: SRP with empty
  // password", code 12, before anything else.
  static kxhelper::ByteArrayTuple CreatePasswordVerifier(const kxhelper::ByteArrayTuple& salt, const std::wstring& user,
                                                         const std::wstring& password);

  // A = g^a mod N with a new random a, which replaces the private exponent.
  kxhelper::ByteArrayTuple CreatePublicValue();
  // (false, empty) when B is a multiple of N or u is 0; else (true, K) with K of 32 bytes.
  std::pair<bool, kxhelper::ByteArrayTuple> ComputeClientSessionKey(const kxhelper::ByteArrayTuple& B,
                                                                    const kxhelper::ByteArrayTuple& salt,
                                                                    const std::wstring& user,
                                                                    NamedKeys* namedKeys = nullptr);
  // (false, empty, empty) when A is a multiple of N or u is 0; else (true, B to send, K).
  static std::tuple<bool, kxhelper::ByteArrayTuple, kxhelper::ByteArrayTuple>
  ComputeServerSessionKey(const kxhelper::ByteArrayTuple& A, const kxhelper::ByteArrayTuple& verifier,
                          NamedKeys* namedKeys = nullptr);

  // 8 random bytes from a freshly seeded pool.
  static kxhelper::ByteArrayTuple CreateSalt();
  // length characters drawn uniformly from 0-9, A-Z and a-z.
  static std::wstring CreateRandomPassword(size_t length);

private:
  // K = first 32 bytes of SHA-512(H1), each named value SHA-512(H1 | name), where
  // H1 = SHA-512(S in minimal big-endian form).
  static kxhelper::ByteArrayTuple DeriveSessionKeys(const CryptoPP::Integer& S, NamedKeys* namedKeys);

  std::unique_ptr<CryptoPP::Integer> privateExponent;
  // Wiped by the destructor.
  std::wstring password;
};

} // namespace kxencrypt
