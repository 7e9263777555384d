#pragma once

// A growable byte buffer with an optional transform (compressor or decompressor) in front of it:
// bytes are pushed in at one end and the transformed bytes are read out at the other.

#include "Core/Helper/StreamData/StreamCompression.h"

#include <cstddef>
#include <cstdint>

namespace kxhelper
{

class IStreamData
{
public:
  // Decompressed bytes a stream may hold unread before it stops (a decompression bomb, or a peer
  // whose stream nobody reads). Far above any command a legitimate peer sends.
  static constexpr uint64_t kDefaultOutputLimit = 256ull * 1024 * 1024;

  virtual ~IStreamData();

  // Feeds bytes. With flush set, everything pushed so far becomes decodable by the receiver.
  virtual void Push(const void* data, size_t length, bool flush) = 0;
  virtual void Flush() = 0;
  // Copies and removes exactly length bytes; false with nothing read when fewer are held.
  virtual bool Read(void* output, size_t length) = 0;
  // Removes length bytes; false when length is 0 or fewer are held.
  virtual bool Skip(size_t length) = 0;
  // Copies length bytes without removing them.
  virtual bool Peek(void* output, size_t length) = 0;
  virtual size_t GetSize() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual void Clear() = 0;
  virtual uint64_t GetTotalIn() const = 0;
  virtual uint64_t GetTotalOut() const = 0;
  virtual uint64_t GetTotalRead() const = 0;
  // Drops unread bytes and restarts the codec, so that the next output begins a fresh stream.
  virtual void ResetCompression() = 0;
  virtual bool IsCompressionChangePending() const = 0;
  virtual void SetCompressionType(StreamCompression type) = 0;
  virtual StreamCompression GetCompressionType() const = 0;

  // True once the transform met input it cannot decode (corrupt data, a finished stream followed
  // by more bytes, the output limit): further input is dropped until ResetCompression, because
  // whatever it decoded to would be garbage.
  virtual bool HasFailed() const = 0;
  // Unread bytes a decompressor may hold; crossing it fails the stream. Compressors and the plain
  // object are fed by our own code and do not check it.
  virtual void SetOutputLimit(uint64_t bytes) = 0;
  virtual uint64_t GetOutputLimit() const = 0;

  // The same operations under the names the command layer uses.
  void AddData(const void* data, size_t length, bool flush) { Push(data, length, flush); }
  bool GetData(void* output, size_t length) { return Read(output, length); }
  bool SkipData(size_t length) { return Skip(length); }
  bool PeekData(void* output, size_t length) { return Peek(output, length); }
  uint64_t GetTotalInput() const { return GetTotalIn(); }
  uint64_t GetTotalOutput() const { return GetTotalOut(); }
  bool IsCompressionResetPending() const { return IsCompressionChangePending(); }
  void SetCompression(StreamCompression type) { SetCompressionType(type); }
  StreamCompression GetCompression() const { return GetCompressionType(); }
};

} // namespace kxhelper
