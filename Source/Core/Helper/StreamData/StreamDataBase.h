#pragma once

// The plain stream data object: the buffer, its counters and its lock. Pushed bytes are appended
// unchanged. The transforms derive from it and write into the same buffer.

#include "Core/Helper/StreamData/IStreamData.h"

#include <boost/noncopyable.hpp>

#include <memory>
#include <mutex>

namespace kxhelper
{

class StreamDataBase : public IStreamData, private boost::noncopyable
{
public:
  static constexpr uint64_t kInitialCapacity = 0x8000;

  StreamDataBase();
  ~StreamDataBase() override;

  void Push(const void* data, size_t length, bool flush) override;
  void Flush() override;
  bool Read(void* output, size_t length) override;
  bool Skip(size_t length) override;
  bool Peek(void* output, size_t length) override;
  size_t GetSize() const override;
  bool IsEmpty() const override;
  void Clear() override;
  uint64_t GetTotalIn() const override;
  uint64_t GetTotalOut() const override;
  uint64_t GetTotalRead() const override;
  void ResetCompression() override;
  bool IsCompressionChangePending() const override;
  void SetCompressionType(StreamCompression type) override;
  StreamCompression GetCompressionType() const override;
  bool HasFailed() const override;
  void SetOutputLimit(uint64_t bytes) override;
  uint64_t GetOutputLimit() const override;

protected:
  // Everything below expects m_Lock to be held (the lock is not recursive).
  // Ensures room for n more bytes after the held ones: compacts first, grows only when needed.
  void MakeRoom(uint64_t n);
  unsigned char* WritePosition();
  uint64_t FreeSpace() const;
  // Counts n bytes written at WritePosition as held and produced.
  void CommitOutput(uint64_t n);
  void AddTotalIn(uint64_t n);
  uint64_t Held() const { return m_Held; }
  // The plain reset: logs and drops unread bytes, clears the failure.
  void ResetBufferLocked();
  // The same without the log line, for transforms that log their own.
  void DropHeldLocked();
  // The transform logged why; later input is dropped by the transforms until a reset.
  void MarkFailed() { m_Failed = true; }
  bool Failed() const { return m_Failed; }
  uint64_t OutputLimit() const { return m_OutputLimit; }

  mutable std::mutex m_Lock;

private:
  std::unique_ptr<unsigned char[]> m_Buffer;
  uint64_t m_Capacity = 0;
  uint64_t m_Held = 0;
  uint64_t m_ReadOffset = 0;
  uint64_t m_TotalIn = 0;
  uint64_t m_TotalOut = 0;
  uint64_t m_TotalRead = 0;
  bool m_Failed = false;
  uint64_t m_OutputLimit = kDefaultOutputLimit;
};

} // namespace kxhelper
