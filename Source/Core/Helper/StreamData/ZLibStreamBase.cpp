#include "Core/Helper/StreamData/ZLibStreamBase.h"

#include "Core/Helper/Logging/LogFormat.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kxhelper
{

ZLibStreamBase::ZLibStreamBase()
{
  std::memset(&m_Stream, 0, sizeof(m_Stream));
}

ZLibStreamBase::~ZLibStreamBase() = default;

void ZLibStreamBase::SetNextIn(const unsigned char* input)
{
  m_Stream.next_in = const_cast<Bytef*>(input);
}

const unsigned char* ZLibStreamBase::GetNextIn() const
{
  return m_Stream.next_in;
}

void ZLibStreamBase::SetAvailIn(uint64_t count)
{
  const uint64_t slice = std::min<uint64_t>(count, std::numeric_limits<uInt>::max());
  m_Stream.avail_in = static_cast<uInt>(slice);
  m_HeldBackIn = count - slice;
}

uint64_t ZLibStreamBase::GetAvailIn() const
{
  return m_Stream.avail_in + m_HeldBackIn;
}

void ZLibStreamBase::SetNextOut(unsigned char* output)
{
  m_Stream.next_out = output;
}

unsigned char* ZLibStreamBase::GetNextOut() const
{
  return m_Stream.next_out;
}

void ZLibStreamBase::SetAvailOut(uint64_t count)
{
  m_Stream.avail_out = static_cast<uInt>(std::min<uint64_t>(count, std::numeric_limits<uInt>::max()));
}

uint64_t ZLibStreamBase::GetAvailOut() const
{
  return m_Stream.avail_out;
}

void ZLibStreamBase::RefillInput()
{
  if (m_HeldBackIn != 0)
    SetAvailIn(GetAvailIn());
}

bool ZLibStreamBase::IsBroken() const
{
  switch (m_LastResult)
  {
  case Z_OK:
  case Z_BUF_ERROR:
    return false;
  case Z_STREAM_END:
    // The peer finished its stream. Nothing is lost unless bytes follow the end.
    return GetAvailIn() != 0;
  default:
    return true;
  }
}

bool ZLibStreamBase::CheckResult(int result)
{
  m_LastResult = result;
  switch (result)
  {
  case Z_OK:
    return true;
  case Z_STREAM_ERROR:
    LogF(300, L"ZLib: inflate/deflate - m_Stream state inconsistent");
    break;
  case Z_MEM_ERROR:
    LogF(300, L"ZLib: inflate/deflate - not enough memory");
    break;
  case Z_BUF_ERROR:
    LogF(70, L"ZLib: inflate/deflate - no progress possible (not fatal)");
    break;
  default:
    LogF(300, L"ZLib: inflate/deflate result: %1%", result);
    break;
  }
  return false;
}

} // namespace kxhelper
