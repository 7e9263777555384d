#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <string>

namespace kxhelper
{

// The text's bytes, with its terminating zero byte last when asked for. Throws kxstd::CException
// "ConvertStringToByteArrayTuple(): plaintext too long" when that makes 2^31 bytes or more.
ByteArrayTuple ConvertStringToByteArrayTuple(const std::string& text, bool withTerminator);

} // namespace kxhelper
