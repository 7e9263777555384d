#pragma once

// The one check of an RSA public key that comes from outside (a packed key, a public-key blob, a
// key of another account, a certificate's key) before anything uses it. Every import path calls
// it and refuses a key that fails with the error that path gives for any bad key.

namespace CryptoPP
{
class Integer;
}

namespace kxhelper
{

class RsaPublicKeyLimits
{
public:
  enum class Result
  {
    Accepted,
    TooShort,
    TooLarge,
  };

  // Peers' legacy keys have 1024 bits; a shorter modulus is factored too cheaply to trust.
  static constexpr unsigned int MinModulusBits = 1024;
  // OpenSSL's limits: every later operation costs a modular exponentiation over n (and e), so a
  // key from outside must not name numbers that take minutes to use.
  static constexpr unsigned int MaxModulusBits = 16384;
  static constexpr unsigned int SmallModulusBits = 3072;
  static constexpr unsigned int MaxLargeKeyExponentBits = 64;

  static Result Check(const CryptoPP::Integer& modulus, const CryptoPP::Integer& publicExponent);
};

} // namespace kxhelper
