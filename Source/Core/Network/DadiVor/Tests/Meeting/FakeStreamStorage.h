#pragma once

// A cache for cached-stream tests: the writer keeps the framed commands in memory, the readers
// hand them out in chunks of a settable size, each Read at once on the caller's thread.

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/Meeting/IStreamReader.h"
#include "Core/Network/DadiVor/Meeting/IStreamReaderFactory.h"
#include "Core/Network/DadiVor/Meeting/IStreamWriter.h"
#include "Core/Network/DadiVor/Meeting/IStreamWriterFactory.h"

#include <boost/asio/streambuf.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace DadiVorTests
{

class FakeStreamWriter : public kxdadivor::IStreamWriter
{
public:
  void Append(const kxhelper::CCommand& command) override
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    const unsigned char header[5] = {0x17, 0x24, static_cast<unsigned char>(command.type),
                                     static_cast<unsigned char>(command.length & 0xFF),
                                     static_cast<unsigned char>((command.length >> 8) & 0xFF)};
    m_Bytes.insert(m_Bytes.end(), header, header + 5);
    if (command.length > 0)
      m_Bytes.insert(m_Bytes.end(), command.GetData(), command.GetData() + command.length);
    ++appended;
  }
  uint64_t GetBytesWritten() const override
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Bytes.size();
  }
  // Raw bytes put straight into the cache (a damaged cache, for instance).
  void AppendRaw(const std::vector<unsigned char>& bytes)
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
  }
  std::vector<unsigned char> Bytes(size_t from, size_t count) const
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    from = std::min(from, m_Bytes.size());
    count = std::min(count, m_Bytes.size() - from);
    return std::vector<unsigned char>(m_Bytes.begin() + from, m_Bytes.begin() + from + count);
  }

  std::atomic<int> appended{0};

private:
  mutable std::mutex m_Lock;
  std::vector<unsigned char> m_Bytes;
};

class FakeStreamReader : public kxdadivor::IStreamReader
{
public:
  FakeStreamReader(const ReadCallback& callback, const boost::shared_ptr<FakeStreamWriter>& writer, size_t chunk)
    : m_Callback(callback)
    , m_Writer(writer)
    , m_Chunk(chunk)
  {
  }

  void Read() override
  {
    ++reads;
    if (manual)
    {
      ++pending;
      return;
    }
    Deliver();
  }

  // Hands the next chunk to the callback (a manual reader's pending read).
  void Deliver()
  {
    if (pending > 0)
      --pending;
    const std::vector<unsigned char> bytes = m_Writer->Bytes(m_Offset, m_Chunk);
    m_Offset += bytes.size();
    if (!bytes.empty())
      std::memcpy(boost::asio::buffer_cast<unsigned char*>(m_Buffer.prepare(bytes.size())), bytes.data(), bytes.size());
    m_Buffer.commit(bytes.size());
    m_Callback(m_Buffer);
  }

  std::atomic<int> reads{0};
  std::atomic<int> pending{0};
  bool manual = false;

private:
  ReadCallback m_Callback;
  boost::shared_ptr<FakeStreamWriter> m_Writer;
  size_t m_Chunk;
  size_t m_Offset = 0;
  boost::asio::streambuf m_Buffer;
};

class FakeStreamWriterFactory : public kxdadivor::IStreamWriterFactory
{
public:
  enum class Mode
  {
    Normal,
    Throws,
    NoWriter
  };

  boost::shared_ptr<kxdadivor::IStreamWriter> CreateCacheFile(int32_t, uint32_t) override
  {
    if (mode == Mode::Throws)
      throw kxstd::CException("disk gone");
    if (mode == Mode::NoWriter)
      return boost::shared_ptr<kxdadivor::IStreamWriter>();
    lastWriter = boost::make_shared<FakeStreamWriter>();
    return lastWriter;
  }

  Mode mode = Mode::Normal;
  boost::shared_ptr<FakeStreamWriter> lastWriter;
};

class FakeStreamReaderFactory : public kxdadivor::IStreamReaderFactory
{
public:
  boost::shared_ptr<kxdadivor::IStreamReader> CreateCacheFile(const kxdadivor::IStreamReader::ReadCallback& callback,
                                                              int32_t, uint32_t) override
  {
    if (throws)
      throw std::runtime_error("cache unreadable");
    lastReader = boost::make_shared<FakeStreamReader>(callback, writer, chunk);
    lastReader->manual = manual;
    return lastReader;
  }

  boost::shared_ptr<FakeStreamWriter> writer;
  size_t chunk = 1 << 20;
  bool throws = false;
  // Reads wait for Deliver, as a reader on another thread would.
  bool manual = false;
  boost::shared_ptr<FakeStreamReader> lastReader;
};

} // namespace DadiVorTests
