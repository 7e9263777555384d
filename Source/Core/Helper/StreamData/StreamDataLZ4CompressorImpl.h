#pragma once

// Owns one LZ4 streaming compression state and frees it with the library.

union LZ4_stream_u;

namespace kxhelper
{

class StreamDataLZ4CompressorImpl
{
public:
  StreamDataLZ4CompressorImpl();
  ~StreamDataLZ4CompressorImpl();
  StreamDataLZ4CompressorImpl(const StreamDataLZ4CompressorImpl&) = delete;
  StreamDataLZ4CompressorImpl& operator=(const StreamDataLZ4CompressorImpl&) = delete;

  LZ4_stream_u* Get() const { return m_State; }

private:
  LZ4_stream_u* m_State;
};

} // namespace kxhelper
