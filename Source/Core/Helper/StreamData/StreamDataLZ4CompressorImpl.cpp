#include "Core/Helper/StreamData/StreamDataLZ4CompressorImpl.h"

#include <lz4.h>

#include <new>

namespace kxhelper
{

StreamDataLZ4CompressorImpl::StreamDataLZ4CompressorImpl()
  : m_State(LZ4_createStream())
{
  if (m_State == nullptr)
    throw std::bad_alloc();
}

StreamDataLZ4CompressorImpl::~StreamDataLZ4CompressorImpl()
{
  LZ4_freeStream(m_State);
}

} // namespace kxhelper
