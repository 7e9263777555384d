#pragma once

// The one PBKDF2 call of the password hashes and the password key (purpose byte 0, no time
// limit), over any Crypto++ hash. Pulls in Crypto++: include it from source files only.

#include <cryptopp/pwdbased.h>

#include <cstddef>
#include <cstdint>

namespace kxencrypt
{

template <typename Hash>
void DerivePbkdf2(unsigned char* output, size_t outputLength, const unsigned char* secret, size_t secretLength,
                  const unsigned char* salt, size_t saltLength, uint32_t iterations)
{
  // Crypto++ reads the secret even at length 0.
  static const unsigned char emptyInput[1] = {0};
  CryptoPP::PKCS5_PBKDF2_HMAC<Hash> pbkdf2;
  pbkdf2.DeriveKey(output, outputLength, 0, secret ? secret : emptyInput, secretLength, salt ? salt : emptyInput,
                   saltLength, iterations, 0);
}

} // namespace kxencrypt
