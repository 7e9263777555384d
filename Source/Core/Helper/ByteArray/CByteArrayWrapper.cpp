#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

#include "Core/Helper/ByteArray/SecureWipe.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kxhelper
{

CByteArrayWrapper::CByteArrayWrapper(uint64_t length)
  : m_Length(length)
  , m_Buffer(AllocateWipingSharedByteBuffer(length))
{
}

CByteArrayWrapper::CByteArrayWrapper(const void* bytes, uint64_t length)
  : m_Length(bytes ? length : 0)
  , m_Buffer(bytes ? MakeWipingByteArrayTuple(bytes, length).get<1>() : boost::shared_array<unsigned char>())
{
}

CByteArrayWrapper::CByteArrayWrapper(const ByteArrayTuple& tuple, bool share)
{
  const uint64_t length = tuple.get<0>();
  const boost::shared_array<unsigned char>& buffer = tuple.get<1>();
  if (share)
  {
    m_Length = length;
    m_Buffer = buffer;
  }
  else if (buffer && length != 0)
  {
    m_Length = length;
    m_Buffer = MakeWipingByteArrayTuple(buffer.get(), length).get<1>();
  }
}

CByteArrayWrapper::CByteArrayWrapper(const CByteArrayWrapper& other)
  : CByteArrayWrapper(other.m_Buffer.get(), other.m_Buffer ? other.m_Length : 0)
{
}

CByteArrayWrapper& CByteArrayWrapper::operator=(const CByteArrayWrapper& other)
{
  if (this != &other)
  {
    CByteArrayWrapper copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CByteArrayWrapper::CByteArrayWrapper(CByteArrayWrapper&& other) noexcept
  : m_Length(std::exchange(other.m_Length, 0))
  , m_Buffer(std::move(other.m_Buffer))
{
}

CByteArrayWrapper& CByteArrayWrapper::operator=(CByteArrayWrapper&& other) noexcept
{
  if (this != &other)
  {
    m_Length = std::exchange(other.m_Length, 0);
    m_Buffer = std::move(other.m_Buffer);
    other.m_Buffer.reset();
  }
  return *this;
}

ByteArrayTuple CByteArrayWrapper::GetTuple() const
{
  return ByteArrayTuple(m_Length, m_Buffer);
}

ByteArrayTuple CByteArrayWrapper::GetTupleCopy() const
{
  if (IsEmpty())
    return ByteArrayTuple(0, boost::shared_array<unsigned char>());
  return MakeWipingByteArrayTuple(m_Buffer.get(), m_Length);
}

void CByteArrayWrapper::Truncate(uint64_t length) noexcept
{
  m_Length = std::min(m_Length, length);
}

void CByteArrayWrapper::Append(const CByteArrayWrapper& other)
{
  const uint64_t mine = m_Buffer ? m_Length : 0;
  const uint64_t theirs = other.m_Buffer ? other.m_Length : 0;
  CByteArrayWrapper joined(mine + theirs);
  if (mine != 0)
    std::memcpy(joined.GetData(), m_Buffer.get(), mine);
  if (theirs != 0)
    std::memcpy(joined.GetData() + mine, other.m_Buffer.get(), theirs);
  *this = std::move(joined);
}

bool CByteArrayWrapper::operator==(const CByteArrayWrapper& other) const noexcept
{
  if (m_Length != other.m_Length)
    return false;
  if (!m_Buffer && !other.m_Buffer)
    return true;
  if (!m_Buffer || !other.m_Buffer)
    return m_Length == 0;
  return m_Length == 0 || std::memcmp(m_Buffer.get(), other.m_Buffer.get(), m_Length) == 0;
}

} // namespace kxhelper
