#include "Core/Helper/Encryption/ConvertStringToByteArrayTuple.h"

#include "Core/Helper/Std/CException.h"

namespace kxhelper
{

ByteArrayTuple ConvertStringToByteArrayTuple(const std::string& text, bool withTerminator)
{
  const uint64_t length = uint64_t(text.size()) + (withTerminator ? 1 : 0);
  if (length >= (uint64_t(1) << 31))
    throw kxstd::CException("ConvertStringToByteArrayTuple(): plaintext too long");
  // c_str() ends in the terminating zero.
  return MakeByteArrayTuple(text.c_str(), length);
}

} // namespace kxhelper
