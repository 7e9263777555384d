#pragma once

// Drives a zlib or LZMA codec over the stream's buffer. Between resets the codec's output is one
// never-ending stream cut at sync-flush points, so the peer's decoder must reset at the same point.

#include "Core/Helper/StreamData/StreamDataBase.h"

#include <atomic>
#include <memory>

namespace kxhelper
{

class IZStreamWrapper;

class StreamDataZStreamAPI : public StreamDataBase
{
public:
  ~StreamDataZStreamAPI() override;

  void Push(const void* data, size_t length, bool flush) override;
  void ResetCompression() override;
  void SetCompressionType(StreamCompression type) override;
  StreamCompression GetCompressionType() const override;

  // Replaces the codec by a fresh one for the current direction and type.
  virtual void CreateStream() = 0;

  // CreateStream under the stream's lock, under the name the command layer uses.
  void InitStream();

protected:
  // Output room reserved per codec pass at the least.
  static constexpr uint64_t kMinOutputRoom = 32768;

  StreamDataZStreamAPI(int32_t direction, StreamCompression type);

  std::unique_ptr<IZStreamWrapper> m_Codec;
  const int32_t m_Direction;
  std::atomic<StreamCompression> m_Type;
};

} // namespace kxhelper
