#pragma once

// A subscriber of a cached stream. With a non-empty cache it first catches up from the cache,
// one read per delivered batch, and takes live commands only once it has read all bytes written.

#include "Core/Network/DadiVor/Meeting/SubscriberBase.h"

#include <boost/asio/basic_streambuf_fwd.hpp>
#include <boost/enable_shared_from_this.hpp>

#include <atomic>
#include <mutex>

namespace kxdadivor
{

class IStreamReader;
class IStreamWriter;
class PrioritizedCommandFactory;

class CachedStreamSubscriber : public SubscriberBase, public boost::enable_shared_from_this<CachedStreamSubscriber>
{
public:
  CachedStreamSubscriber(const boost::weak_ptr<IPrioritizedSender>& sender,
                         const kxhelper::ParticipantIdentifier& participant,
                         const boost::shared_ptr<IStreamWriter>& writer, uint8_t priority, bool secondPriority,
                         const boost::shared_ptr<PrioritizedCommandFactory>& commandFactory);
  ~CachedStreamSubscriber() override;

  void SendPrioritizedCommand(const boost::shared_ptr<PrioritizedCommand>& command) override;
  bool AcceptsLiveCommand(uint32_t packetNumber) override;

  // The reader's callback: the bytes read so far. Takes the whole commands out of the buffer.
  void FileWasRead(boost::asio::basic_streambuf<>& buffer);

  // Set by the factory before the first read; the subscriber is then catching up.
  void StartCatchUp(const boost::shared_ptr<IStreamReader>& reader);
  bool IsLive() const { return m_Live; }
  uint64_t GetBytesRead() const;

private:
  // Goes live when every byte written has been read; answers live.
  bool CatchUpCheck();
  void ReadMore();

  boost::shared_ptr<PrioritizedCommandFactory> m_CommandFactory;
  // Guards the reader and the bytes read: the read side and the send notification may run on
  // different threads.
  mutable std::mutex m_ReadLock;
  boost::shared_ptr<IStreamReader> m_Reader;
  boost::shared_ptr<IStreamWriter> m_Writer;
  uint64_t m_BytesRead = 0;
  std::atomic<bool> m_Live{true};
  bool m_Stopped = false;
  uint8_t m_Priority;
  bool m_SecondPriority;
};

} // namespace kxdadivor
