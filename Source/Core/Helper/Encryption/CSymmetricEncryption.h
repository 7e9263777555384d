#pragma once

// A symmetric session cipher with two independent directions: one for what this side sends
// (Encrypt) and one for what it receives (Decrypt), each with its own key and IV. It is also a
// CEncryption, so one object carries the session cipher and the partner's RSA keys: the session
// keys are exported and sent through EncryptAndSign.

#include "Core/Helper/Encryption/CEncryption.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxhelper
{

class CSymmetricEncryption : public CEncryption
{
public:
  // A new copy; see the implementation for what it shares with the original.
  virtual boost::shared_ptr<CSymmetricEncryption> Clone() const = 0;
  // Key length in bytes.
  virtual int GetKeyLength() const = 0;
  // In place on the first length bytes. A sequence number other than 0 restarts the key stream
  // for this packet; 0 continues it.
  virtual bool Encrypt(unsigned char* buffer, uint64_t length, uint64_t sequence) = 0;
  virtual bool Decrypt(unsigned char* buffer, uint64_t length, uint64_t sequence) = 0;
  // Key blobs: the key followed by the IV.
  virtual bool ImportEncryptionKey(const unsigned char* blob, uint32_t length) = 0;
  virtual bool ImportDecryptionKey(const unsigned char* blob, uint32_t length) = 0;
  // *length: capacity in, blob size out.
  virtual bool ExportEncryptionKey(unsigned char* buffer, uint32_t* length) const = 0;
  virtual bool ExportDecryptionKey(unsigned char* buffer, uint32_t* length) const = 0;
  // New random keys and IVs for both directions.
  virtual void GenerateKeys() = 0;
  // One key and IV for both directions, derived from a shared secret.
  virtual bool SetKeysFromSecret(const unsigned char* secret, uint64_t length) = 0;
};

} // namespace kxhelper
