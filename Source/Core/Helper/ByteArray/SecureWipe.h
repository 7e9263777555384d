#pragma once

// Secrets (keys, derived keys, passwords and their copies) are overwritten with zeros before
// their memory is given back. Every wipe goes through SecureWipe, which the optimizer cannot drop
// as a dead store the way it may drop a memset right before a free.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace kxhelper
{

void SecureWipe(void* data, size_t length) noexcept;
// The characters up to the length (a string that never shrank holds nothing beyond).
void SecureWipe(std::string& text) noexcept;
void SecureWipe(std::wstring& text) noexcept;
// The tuple's bytes; its length and buffer stay.
void SecureWipe(const ByteArrayTuple& bytes) noexcept;

// Wipes the tuple's bytes when the scope ends, thrown or not. Holds a share of the buffer.
class ScopedWipe
{
public:
  explicit ScopedWipe(const ByteArrayTuple& bytes) noexcept
    : m_Bytes(bytes)
  {
  }
  ~ScopedWipe() { SecureWipe(m_Bytes); }
  ScopedWipe(const ScopedWipe&) = delete;
  ScopedWipe& operator=(const ScopedWipe&) = delete;

private:
  ByteArrayTuple m_Bytes;
};

// Wipes the whole allocation, then frees it.
struct WipingByteDeleter
{
  uint64_t length;
  void operator()(unsigned char* bytes) const noexcept;
};

// length bytes of undefined contents, wiped when the last owner (wrapper or tuple) releases them;
// no buffer for 0.
boost::shared_array<unsigned char> AllocateWipingSharedByteBuffer(uint64_t length);
ByteArrayTuple MakeWipingByteArrayTuple(uint64_t length);
// A wiping copy of the bytes; the source is not read when length is 0.
ByteArrayTuple MakeWipingByteArrayTuple(const void* source, uint64_t length);
// The allocation size of a wiping buffer; 0 for any other buffer.
uint64_t WipingBufferLength(const boost::shared_array<unsigned char>& buffer) noexcept;

// For standard containers that hold secrets: blocks are wiped before they are freed, including
// the old block a growing string or stream moves away from. Short strings live inside the object
// itself: wipe those with SecureWipe before they go.
template <typename T>
struct WipingAllocator
{
  using value_type = T;

  WipingAllocator() noexcept = default;
  template <typename U>
  WipingAllocator(const WipingAllocator<U>&) noexcept
  {
  }

  T* allocate(size_t count) { return std::allocator<T>().allocate(count); }
  void deallocate(T* block, size_t count) noexcept
  {
    SecureWipe(block, count * sizeof(T));
    std::allocator<T>().deallocate(block, count);
  }
};

template <typename T, typename U>
bool operator==(const WipingAllocator<T>&, const WipingAllocator<U>&) noexcept
{
  return true;
}

template <typename T, typename U>
bool operator!=(const WipingAllocator<T>&, const WipingAllocator<U>&) noexcept
{
  return false;
}

using WipingString = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;
// An in-memory stream whose buffer is a WipingString (include <sstream> to use it).
using WipingStringStream = std::basic_stringstream<char, std::char_traits<char>, WipingAllocator<char>>;

} // namespace kxhelper
