#pragma once

#include "Core/Encryption/Mac/ICryptoStream.h"
#include "Core/Helper/ByteArray/SecureWipe.h"

#include <memory>

namespace CryptoPP
{
class AuthenticatedSymmetricCipher;
class BufferedTransformation;
class FileSink;
} // namespace CryptoPP

namespace kxencrypt
{

// The front of a Crypto++ pipeline built by a cipher: filter -> (redirector) -> sink -> an
// in-memory stream that Put and Finish drain. Shares ownership of every piece, so it outlives the
// cipher that made it. The stream stages a decryption's plaintext: its buffer is a wiping one,
// zeroed at every drain and on destruction, and the drained bytes come in wiping buffers too.
class CryptoStream : public ICryptoStream
{
public:
  CryptoStream(std::shared_ptr<CryptoPP::FileSink> sink, std::shared_ptr<CryptoPP::BufferedTransformation> filter,
               std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> cipher,
               std::shared_ptr<kxhelper::WipingStringStream> output);
  ~CryptoStream() override;

  // Throws CryptoException "CryptoStream::Put(): Error: \"%1%\"", code 6, on a library error.
  kxhelper::ByteArrayTuple Put(const kxhelper::ByteArrayTuple& data) override;
  // Ends the message (a decryption checks its tag here). Throws CryptoException
  // "CryptoStream::Finish(): Error: \"%1%\"", code 6, on a library error.
  kxhelper::ByteArrayTuple Finish() override;

private:
  kxhelper::ByteArrayTuple Drain();
  // Overwrites the stream's buffer and text, a copy of what it holds, with zeros; empties the
  // stream.
  void WipeOutput(kxhelper::WipingString& text);

  std::shared_ptr<CryptoPP::FileSink> sink;
  std::shared_ptr<CryptoPP::BufferedTransformation> filter;
  std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> cipher;
  std::shared_ptr<kxhelper::WipingStringStream> output;
};

} // namespace kxencrypt
