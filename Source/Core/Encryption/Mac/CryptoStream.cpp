#include "Core/Encryption/Mac/CryptoStream.h"

#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <cryptopp/cryptlib.h>
#include <cryptopp/files.h>

#include <sstream>
#include <utility>

namespace kxencrypt
{

CryptoStream::CryptoStream(std::shared_ptr<CryptoPP::FileSink> fileSink,
                           std::shared_ptr<CryptoPP::BufferedTransformation> cipherFilter,
                           std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> mode,
                           std::shared_ptr<std::stringstream> stream)
  : sink(std::move(fileSink))
  , filter(std::move(cipherFilter))
  , cipher(std::move(mode))
  , output(std::move(stream))
{
}

// The filter refers to the cipher and the sink: it goes first.
CryptoStream::~CryptoStream()
{
  filter.reset();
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
  const std::string bytes = output->str();
  output->str(std::string());
  output->clear();
  return kxhelper::MakeByteArrayTuple(bytes.data(), bytes.size());
}

} // namespace kxencrypt
