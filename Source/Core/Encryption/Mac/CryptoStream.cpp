#include "Core/Encryption/Mac/CryptoStream.h"

#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <cryptopp/cryptlib.h>
#include <cryptopp/files.h>

#include <new>
#include <sstream>
#include <utility>

namespace kxencrypt
{

CryptoStream::CryptoStream(std::shared_ptr<CryptoPP::FileSink> fileSink,
                           std::shared_ptr<CryptoPP::BufferedTransformation> cipherFilter,
                           std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> mode,
                           std::shared_ptr<kxhelper::WipingStringStream> stream)
  : sink(std::move(fileSink))
  , filter(std::move(cipherFilter))
  , cipher(std::move(mode))
  , output(std::move(stream))
{
}

// The filter refers to the cipher and the sink: it goes first. A Put that failed half way may
// have left plaintext behind.
CryptoStream::~CryptoStream()
{
  filter.reset();
  if (!output)
    return;
  try
  {
    kxhelper::WipingString rest = output->str();
    WipeOutput(rest);
  }
  catch (const std::bad_alloc&)
  {
    // Nothing to do: the stream's buffer is still wiped when it is freed.
  }
}

kxhelper::ByteArrayTuple CryptoStream::Put(const kxhelper::ByteArrayTuple& data)
{
  try
  {
    const unsigned char* bytes = data.get<1>().get();
    if (bytes && data.get<0>() != 0)
      filter->Put(bytes, static_cast<size_t>(data.get<0>()), true);
    // A soft flush: a hard one would push out the bytes a decryption holds back as its tag.
    filter->Flush(false, -1, true);
  }
  catch (const CryptoPP::Exception& error)
  {
    throw CryptoException("CryptoStream::Put(): Error: \"" + error.GetWhat() + "\"", int(CryptoError::InternalError));
  }
  return Drain();
}

kxhelper::ByteArrayTuple CryptoStream::Finish()
{
  try
  {
    filter->MessageEnd(-1, true);
  }
  catch (const CryptoPP::Exception& error)
  {
    throw CryptoException("CryptoStream::Finish(): Error: \"" + error.GetWhat() + "\"",
                          int(CryptoError::InternalError));
  }
  return Drain();
}

kxhelper::ByteArrayTuple CryptoStream::Drain()
{
  output->flush();
  kxhelper::WipingString bytes = output->str();
  const kxhelper::ByteArrayTuple drained = kxhelper::MakeWipingByteArrayTuple(bytes.data(), bytes.size());
  WipeOutput(bytes);
  return drained;
}

void CryptoStream::WipeOutput(kxhelper::WipingString& text)
{
  // Setting a text reuses the stream's buffer: zeros of the same length overwrite the bytes in
  // place before the stream is emptied.
  output->str(kxhelper::WipingString(text.size(), '\0'));
  output->str(kxhelper::WipingString());
  output->clear();
  // A short text lives inside the string object, where the allocator never sees it.
  kxhelper::SecureWipe(text.data(), text.size());
}

} // namespace kxencrypt
