// The cache of a cached stream is read back by late subscribers: the input is the cache's
// content (first byte: the size of each read, the rest: the cached bytes). A subscriber catches
// up through its reader; checks that it hands on exactly the whole commands it parsed, never
// reads past the cache, and goes live only when it has read every byte written.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Participant/DataStream.h"
#include "Core/Network/DadiVor/Meeting/CachedStreamSubscriber.h"
#include "Core/Network/DadiVor/Meeting/CachedStreamSubscriberFactory.h"
#include "Core/Network/DadiVor/Meeting/IPrioritizedSender.h"
#include "Core/Network/DadiVor/Meeting/IStreamReaderFactory.h"
#include "Core/Network/DadiVor/Meeting/IStreamWriter.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommand.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommandFactory.h"

#include <boost/asio/streambuf.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace CachedStreamReaderFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

class Writer : public kxdadivor::IStreamWriter
{
public:
  explicit Writer(uint64_t size)
    : m_Size(size)
  {
  }
  void Append(const kxhelper::CCommand&) override {}
  uint64_t GetBytesWritten() const override { return m_Size; }

private:
  uint64_t m_Size;
};

// Each Read only marks a read as pending; the harness delivers it, so reads never nest.
class Reader : public kxdadivor::IStreamReader
{
public:
  explicit Reader(const ReadCallback& callback)
    : m_Callback(callback)
  {
  }
  void Read() override { ++pending; }
  void Deliver(const uint8_t* bytes, size_t size)
  {
    --pending;
    if (size > 0)
      std::memcpy(boost::asio::buffer_cast<unsigned char*>(m_Buffer.prepare(size)), bytes, size);
    m_Buffer.commit(size);
    m_Callback(m_Buffer);
  }
  int pending = 0;

private:
  ReadCallback m_Callback;
  boost::asio::streambuf m_Buffer;
};

class ReaderFactory : public kxdadivor::IStreamReaderFactory
{
public:
  boost::shared_ptr<kxdadivor::IStreamReader> CreateCacheFile(const kxdadivor::IStreamReader::ReadCallback& callback,
                                                              int32_t, uint32_t) override
  {
    reader = boost::make_shared<Reader>(callback);
    return reader;
  }
  boost::shared_ptr<Reader> reader;
};

class Sender : public kxdadivor::IPrioritizedSender
{
public:
  void SendCommand(const boost::shared_ptr<kxdadivor::PrioritizedCommand>& command) override
  {
    Check(!command->handler && !command->ackHandler);
    handedBytes += command->command.length + 5;
    ++handed;
    if (command->sendNotification)
      command->sendNotification();
  }
  boost::shared_ptr<kxdadivor::IRemoteSender> GetRemoteSender() const override { return nullptr; }
  uint64_t handedBytes = 0;
  size_t handed = 0;
};

} // namespace CachedStreamReaderFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace CachedStreamReaderFuzzerDetail;
  if (size < 2)
    return 0;
  const size_t chunk = size_t(data[0]) + 1;
  const uint8_t* cache = data + 1;
  const size_t cacheSize = size - 1;

  kxhelper::DataStream stream;
  stream.streamId = 3;
  auto readers = boost::make_shared<ReaderFactory>();
  auto writer = boost::make_shared<Writer>(cacheSize);
  kxdadivor::CachedStreamSubscriberFactory factory(stream, 1, readers, writer,
                                                   boost::make_shared<kxdadivor::PrioritizedCommandFactory>());
  auto sender = boost::make_shared<Sender>();
  kxcommanddefs::meeting::MeetingError error = 0;
  auto subscriber = boost::dynamic_pointer_cast<kxdadivor::CachedStreamSubscriber>(
      factory.CreateSubscriber(sender, kxhelper::ParticipantIdentifier(1, 1), error));
  Check(subscriber && error == 0 && readers->reader && !subscriber->IsLive());

  size_t offset = 0;
  // Every read hands over at least one byte until the cache is used up; an exhausted cache
  // still answers reads (with nothing new), a bounded number of times.
  for (int idle = 0; readers->reader && readers->reader->pending > 0 && idle < 4;)
  {
    const size_t count = std::min(chunk, cacheSize - offset);
    readers->reader->Deliver(cache + offset, count);
    offset += count;
    if (count == 0)
      ++idle;
  }
  Check(subscriber->GetBytesRead() <= cacheSize);
  // A batch cut short by a wrong magic code is counted as read but never handed on.
  Check(sender->handedBytes <= subscriber->GetBytesRead());
  Check(!subscriber->IsLive() || subscriber->GetBytesRead() == cacheSize);
  return 0;
}
