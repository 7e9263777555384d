#pragma once

// Shared by the stored-data, key-handle and buddy-data tests.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zeliotest
{

// The code and message of the CryptoException the call throws; code -1 when it throws none.
struct CryptoFailure
{
  int code = -1;
  std::string message;
};

inline CryptoFailure CryptoFailureOf(const std::function<void()>& call)
{
  CryptoFailure failure;
  try
  {
    call();
  }
  catch (const kxencrypt::CryptoException& e)
  {
    failure.code = e.GetErrorNumber();
    failure.message = e.what();
  }
  return failure;
}

inline kxhelper::ByteArrayTuple Bytes(const std::string& text)
{
  return kxhelper::MakeByteArrayTuple(text.data(), text.size());
}

inline kxhelper::ByteArrayTuple Bytes(const std::vector<unsigned char>& bytes)
{
  return kxhelper::MakeByteArrayTuple(bytes);
}

} // namespace zeliotest
