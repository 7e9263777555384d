#pragma once

// An owning byte array: a length and a shared buffer, like ByteArrayTuple, but copies are deep.
// The crypto primitives take and hand out key material, digests and tags in this form. A wrapper
// made here has no buffer when its length is 0.
//
// Every buffer a wrapper allocates (and every copy it hands out) is wiped when its last owner,
// wrapper or tuple, releases it: key bytes never go back to the heap readable. A buffer taken
// over with share keeps the deleter its maker gave it.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>

namespace kxhelper
{

class CByteArrayWrapper
{
public:
  CByteArrayWrapper() noexcept = default;
  // length bytes of undefined contents (none for 0).
  explicit CByteArrayWrapper(uint64_t length);
  // A copy of the bytes; the source is not read when length is 0.
  CByteArrayWrapper(const void* bytes, uint64_t length);
  // share: the wrapper holds the tuple's buffer itself; otherwise a copy of its bytes.
  CByteArrayWrapper(const ByteArrayTuple& tuple, bool share);

  CByteArrayWrapper(const CByteArrayWrapper& other);
  CByteArrayWrapper& operator=(const CByteArrayWrapper& other);
  CByteArrayWrapper(CByteArrayWrapper&& other) noexcept;
  CByteArrayWrapper& operator=(CByteArrayWrapper&& other) noexcept;
  ~CByteArrayWrapper() = default;

  // The contents as a tuple sharing this buffer, or as a tuple with a (wiping) buffer of its own.
  ByteArrayTuple GetTuple() const;
  ByteArrayTuple GetTupleCopy() const;

  // Length 0 or no buffer.
  bool IsEmpty() const noexcept { return m_Length == 0 || !m_Buffer; }
  uint64_t GetLength() const noexcept { return m_Length; }
  unsigned char* GetData() noexcept { return m_Buffer.get(); }
  const unsigned char* GetData() const noexcept { return m_Buffer.get(); }
  const boost::shared_array<unsigned char>& GetBuffer() const noexcept { return m_Buffer; }

  // Shortens the visible length (for buffers allocated at an upper bound); never grows it.
  void Truncate(uint64_t length) noexcept;
  // A new buffer holding this array's bytes followed by the other's.
  void Append(const CByteArrayWrapper& other);

  // Equal lengths and either no buffer on both sides or equal bytes.
  bool operator==(const CByteArrayWrapper& other) const noexcept;
  bool operator!=(const CByteArrayWrapper& other) const noexcept { return !(*this == other); }

private:
  uint64_t m_Length = 0;
  boost::shared_array<unsigned char> m_Buffer;
};

} // namespace kxhelper
