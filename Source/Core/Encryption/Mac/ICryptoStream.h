#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

namespace kxencrypt
{

// Incremental encryption or decryption: data in, whatever output is ready out. The output of a
// decryption is to be trusted only once Finish returned (that is when the tag is checked).
class ICryptoStream
{
public:
  virtual ~ICryptoStream();

  virtual kxhelper::ByteArrayTuple Put(const kxhelper::ByteArrayTuple& data) = 0;
  virtual kxhelper::ByteArrayTuple Finish() = 0;
};

} // namespace kxencrypt
