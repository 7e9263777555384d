#pragma once

// A zlib compressor that falls back to storing (ZLibLevel0) when its data stops compressing and,
// while storing, tests samples of the outgoing data off the send path to find when compressing
// pays again. It only decides: its owner asks IsCompressionChangePending before each command,
// resets at the command boundary and tells the peer the new type.

#include "Core/Helper/StreamData/StreamDataZLib.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <mutex>

namespace kxasyncwrapper
{
class IIOService;
}

namespace kxhelper
{

class AdaptiveStreamData : public StreamDataZLib, public boost::enable_shared_from_this<AdaptiveStreamData>
{
public:
  static constexpr int64_t kSampleSize = 100000;
  static constexpr uint64_t kSampleDelayMs = 1000;
  static constexpr int64_t kMinCheckInput = 100000;
  static constexpr int64_t kFallbackRatio = 70;
  static constexpr int64_t kReturnRatio = 19;

  enum SamplerState : int32_t
  {
    Idle = 0,
    Waiting = 1,
    Collecting = 2,
    Testing = 3
  };

  // Monotonic milliseconds.
  using Clock = std::function<uint64_t()>;

  // Always a compressor, whatever direction the factory was asked for. Must be owned by a
  // shared pointer: the sample test holds the transform through it.
  AdaptiveStreamData(bool adaptive, StreamCompression type);
  ~AdaptiveStreamData() override;

  void Push(const void* data, size_t length, bool flush) override;
  void ResetCompression() override;
  bool IsCompressionChangePending() const override;

  // Where sample tests run; the process-wide I/O service unless set (tests queue them instead).
  void SetIOService(const boost::shared_ptr<kxasyncwrapper::IIOService>& ioService);
  // The monotonic millisecond clock (std::chrono::steady_clock) unless set.
  void SetClock(Clock clock);

  // The type a sample is tested with, and the one returned to when the test passes: the
  // constructor's type, or ZLibLevel1 when that was ZLibLevel0 (which a test can never pass).
  StreamCompression GetSampleTestType() const { return m_SampleTestType; }
  SamplerState GetSamplerState() const;
  StreamCompression GetTargetType() const;

private:
  uint64_t Now() const;
  void PostSampleTest(const boost::shared_array<unsigned char>& sample);
  void RunSampleTest(const boost::shared_array<unsigned char>& sample);

  const bool m_Adaptive;
  int64_t m_LastCheckSecond = 0;
  int32_t m_TargetType;
  int64_t m_OutAtCheck = 0;
  int64_t m_InAtCheck = 0;
  mutable std::mutex m_SamplerLock;
  SamplerState m_SamplerState = Idle;
  boost::shared_array<unsigned char> m_Sample;
  int64_t m_SampleFill = 0;
  uint64_t m_SampleDue = 0;
  int64_t m_OutAtChange = 0;
  int64_t m_InAtChange = 0;

  const StreamCompression m_SampleTestType;
  boost::shared_ptr<kxasyncwrapper::IIOService> m_IOService;
  Clock m_Clock;
};

} // namespace kxhelper
