#pragma once

// A private copy of bytes for classes that own their payload outright (framed commands, master
// texts). Null or empty input gives no buffer.

#include <cstdint>
#include <cstring>
#include <memory>

namespace kxhelper
{

inline std::unique_ptr<unsigned char[]> CopyToUniqueBuffer(const unsigned char* bytes, uint64_t length)
{
  if (bytes == nullptr || length == 0)
    return nullptr;
  std::unique_ptr<unsigned char[]> copy(new unsigned char[length]);
  std::memcpy(copy.get(), bytes, length);
  return copy;
}

} // namespace kxhelper
