#include "Core/Helper/StreamData/LzmaStreamBase.h"

namespace kxhelper
{

LzmaStreamBase::LzmaStreamBase()
  : m_Stream(LZMA_STREAM_INIT)
{
}

LzmaStreamBase::~LzmaStreamBase()
{
  lzma_end(&m_Stream);
}

void LzmaStreamBase::SetNextIn(const unsigned char* input)
{
  m_Stream.next_in = input;
}

const unsigned char* LzmaStreamBase::GetNextIn() const
{
  return m_Stream.next_in;
}

void LzmaStreamBase::SetAvailIn(uint64_t count)
{
  m_Stream.avail_in = count;
}

uint64_t LzmaStreamBase::GetAvailIn() const
{
  return m_Stream.avail_in;
}

void LzmaStreamBase::SetNextOut(unsigned char* output)
{
  m_Stream.next_out = output;
}

unsigned char* LzmaStreamBase::GetNextOut() const
{
  return m_Stream.next_out;
}

void LzmaStreamBase::SetAvailOut(uint64_t count)
{
  m_Stream.avail_out = count;
}

uint64_t LzmaStreamBase::GetAvailOut() const
{
  return m_Stream.avail_out;
}

bool LzmaStreamBase::Succeeded(lzma_ret result)
{
  m_LastResult = result;
  return result == LZMA_OK || result == LZMA_STREAM_END;
}

bool LzmaStreamBase::IsBroken() const
{
  // LZMA_BUF_ERROR only says that two calls in a row made no progress (a repeated flush).
  return m_LastResult != LZMA_OK && m_LastResult != LZMA_STREAM_END && m_LastResult != LZMA_BUF_ERROR;
}

} // namespace kxhelper
