#pragma once

// Counts the bytes a carrier has handed to its connections and the peer has not yet
// acknowledged, and tells the peer through the session's installed sender when the count
// crosses the high-water mark (notice 1) and when it falls back below the low-water mark
// (notice 2). Between the two marks the state stays (hysteresis).

#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <functional>
#include <mutex>

namespace kxdadivor
{

class Carrier;
class IRemoteSender;

class CongestionControl
{
public:
  // The carrier is the owner; it gives the client id of the logs and notices.
  CongestionControl(uint64_t highWaterMark, uint64_t lowWaterMark, Carrier* carrier);
  CongestionControl(const CongestionControl&) = delete;
  CongestionControl& operator=(const CongestionControl&) = delete;

  void BytesToSend(uint64_t bytes);
  void BytesWereSent(uint64_t bytes);
  // Where the notices go; an empty pointer stops them.
  void SetSender(const boost::weak_ptr<IRemoteSender>& sender);
  // Milliseconds of the monotonic clock that throttles the overload line (tests move it).
  void SetTickClock(std::function<uint64_t()> clock) { m_TickClock = std::move(clock); }

  bool IsCongested() const { return m_Congested; }
  uint64_t GetOutstandingBytes() const { return m_OutstandingBytes; }

private:
  void UpdateState();
  void SendNotice(uint32_t state);

  uint64_t m_HighWaterMark;
  uint64_t m_LowWaterMark;
  bool m_Congested = false;
  uint64_t m_OutstandingBytes = 0;
  std::mutex m_SenderMutex;
  boost::weak_ptr<IRemoteSender> m_Sender;
  Carrier* m_Carrier;
  uint64_t m_LastOverloadLog = 0;
  std::function<uint64_t()> m_TickClock;
};

} // namespace kxdadivor
