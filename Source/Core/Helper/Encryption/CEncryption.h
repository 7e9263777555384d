#pragma once

// The legacy RSA helper. Peers and the master server still exchange RSA-protected data the old
// way: PKCS#1 v1.5 encryption and MD5 signatures whose blocks travel least significant byte first
// (the byte order of the Microsoft CryptoAPI), and public keys as 148-byte PUBLICKEYBLOBs.
//
// The process owns two key pairs (exchange and signature), shared by every object and set once at
// start-up with GeneratePrivateKeys or SetPrivateKeys. Each object holds the partner's public key
// and signature key. The same class carries the buddy-command and storage ciphers, which live
// beside the RSA code. Nothing here throws to the caller: failures are a false or error result and
// a log line; no key material is ever logged.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <memory>
#include <string>

namespace CryptoPP
{
class InvertibleRSAFunction;
}

namespace kxhelper
{

class CEncryption
{
public:
  // Key type numbers; every value other than SignatureKey selects the exchange key.
  enum KeyType : int
  {
    ExchangeKey = 0,
    SignatureKey = 1,
  };

  // Results of the signed envelope. Callers test for EnvelopeWritten and EnvelopeDecrypted.
  enum EnvelopeResult : int
  {
    EnvelopeWritten = 1,       // EncryptAndSign: envelope written
    EnvelopeEncryptFailed = 2, // EncryptAndSign: no room for the length field, or encryption failed
    EnvelopeDecrypted = 3,     // DecryptAndVerifySign: plaintext returned (signature verified if asked)
    EnvelopeSignFailed = 5,    // EncryptAndSign: signature failed or no room for it
    EnvelopeInvalid = 6,       // DecryptAndVerifySign: malformed, unverified or undecryptable
  };

  // Size of the public-key blob of the system's 1024-bit keys.
  static constexpr uint32_t PublicKeyBlobSize = 148;

  CEncryption();
  CEncryption(const CEncryption& other);
  CEncryption& operator=(const CEncryption& other);
  virtual ~CEncryption();

  // --- Own key pairs (process-wide) ---

  // Generates both own key pairs anew (1024-bit modulus, e = 17).
  static void GeneratePrivateKeys();
  // Restores both own private keys from their PKCS#8 DER encodings and validates them.
  static bool SetPrivateKeys(const unsigned char* exchangeKey, uint32_t exchangeKeyLength,
                             const unsigned char* signatureKey, uint32_t signatureKeyLength);
  // The PKCS#8 DER encoding of the own private key. *length is the capacity on entry and the
  // number of bytes written on return; an encoding that fills the whole buffer counts as failure.
  static bool GetPrivateKey(int keyType, unsigned char* buffer, uint32_t* length);
  // The public-key blob of the own key (148 bytes for a 1024-bit key). *length: capacity in,
  // blob size out.
  static bool GetOwnPublicKeyBlob(int keyType, unsigned char* buffer, uint32_t* length);
  // Byte sum of both own public-key blobs; 0 when either cannot be produced.
  static uint32_t GetPublicKeysChecksum();

  // --- Partner keys (per object) ---

  // A blob whose key fails RsaPublicKeyLimits (below 1024 bits, say) or validation is refused
  // and leaves the key as it was.
  bool SetPartnerPublicKey(const unsigned char* blob, uint32_t length);
  bool SetPartnerSignatureKey(const unsigned char* blob, uint32_t length);
  // Both partner keys from the master server's built-in set (the default or the alternate one),
  // which the installation supplies through LegacyCryptoKeys. True when both keys were set.
  bool SetBuiltInPartnerKeys(bool alternate);
  // Fills a private key from a PRIVATEKEYBLOB and validates it.
  static bool ImportPrivateKeyBlob(CryptoPP::InvertibleRSAFunction& key, const unsigned char* blob, uint32_t length);

  // --- RSA operations ---

  // Encrypts the *length bytes at the start of the buffer to the partner public key, in place.
  // capacity is the buffer's size. On failure the buffer and *length are unchanged.
  bool RSAEncrypt(unsigned char* buffer, uint32_t* length, uint32_t capacity);
  // Decrypts in place with the own exchange key; *length becomes the plaintext size. The buffer
  // is partly overwritten when it fails.
  static bool RSADecrypt(unsigned char* buffer, uint32_t* length);
  // Signs with the own signature key. *signatureLength: capacity in, signature size out (0 when
  // the buffer is too small).
  static bool CreateSignature(const unsigned char* message, uint32_t length, unsigned char* signature,
                              uint32_t* signatureLength);
  // Verifies with the partner signature key. The signature bytes are reversed in place and stay so.
  bool VerifySignature(const unsigned char* message, uint32_t length, unsigned char* signature,
                       uint32_t signatureLength);

  // The signed envelope: u32 C, C encrypted bytes, u32 S, S signature bytes over the encrypted ones.
  EnvelopeResult EncryptAndSign(unsigned char* buffer, uint32_t* length, uint32_t capacity);
  EnvelopeResult DecryptAndVerifySign(unsigned char* buffer, uint32_t* length, bool verify);

  // Decrypts a Base64 PKCS#1 v1.5 ciphertext (standard byte order) with a private key given as a
  // PRIVATEKEYBLOB and stores the UTF-8 plaintext as a wide text. False on every failure,
  // including a plaintext that is not valid UTF-8 (out is then empty).
  static bool DecryptControlData(const std::wstring& base64Text, std::wstring& out, const unsigned char* privateKeyBlob,
                                 uint32_t privateKeyBlobLength);

  // --- Buddy commands and stored values ---

  // Decrypts a CMD_BUDDY_ENCRYPTED payload in place: a length that is a multiple of 128 is RSA
  // data for the own exchange key, any other is a session-key payload (CRC-32 and AES-128-CBC).
  // On success data and length describe the plaintext (zero padding included). The session-key
  // path advances data by 4 and shortens length by 4 even when it fails.
  static bool DeCryptBCommand(unsigned char*& data, uint32_t& length, const unsigned char* sessionKey);

  // AES-128-CBC with the installation's storage key and IV, zero padding. An empty tuple when the
  // storage key is not configured or (decryption) the length is not a multiple of 16.
  static ByteArrayTuple EncryptWithStorageKey(const unsigned char* bytes, uint64_t length);
  static ByteArrayTuple DecryptWithStorageKey(const unsigned char* bytes, uint64_t length);

private:
  struct PartnerKeys;
  std::unique_ptr<PartnerKeys> m_PartnerKeys;
};

} // namespace kxhelper
