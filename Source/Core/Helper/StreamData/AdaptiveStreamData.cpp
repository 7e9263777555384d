#include "Core/Helper/StreamData/AdaptiveStreamData.h"

#include "Core/Helper/AsyncWrapper/AsioIOServiceRef.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>

namespace kxhelper
{

namespace AdaptiveStreamDataDetail
{

uint64_t SteadyMilliseconds()
{
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

StreamCompression SampleTestTypeFor(StreamCompression type)
{
  if (type >= StreamCompressionType::ZLibLevel9 && type < StreamCompressionType::ZLibLevel0)
    return type;
  return StreamCompressionType::ZLibLevel1;
}

} // namespace AdaptiveStreamDataDetail

AdaptiveStreamData::AdaptiveStreamData(bool adaptive, StreamCompression type)
  : StreamDataZLib(0, type)
  , m_Adaptive(adaptive)
  , m_TargetType(static_cast<int32_t>(type))
  , m_SampleTestType(AdaptiveStreamDataDetail::SampleTestTypeFor(type))
  , m_Clock(&AdaptiveStreamDataDetail::SteadyMilliseconds)
{
}

AdaptiveStreamData::~AdaptiveStreamData() = default;

void AdaptiveStreamData::SetIOService(const boost::shared_ptr<kxasyncwrapper::IIOService>& ioService)
{
  std::lock_guard<std::mutex> lock(m_SamplerLock);
  m_IOService = ioService;
}

void AdaptiveStreamData::SetClock(Clock clock)
{
  std::lock_guard<std::mutex> lock(m_SamplerLock);
  m_Clock = std::move(clock);
}

uint64_t AdaptiveStreamData::Now() const
{
  return m_Clock();
}

AdaptiveStreamData::SamplerState AdaptiveStreamData::GetSamplerState() const
{
  std::lock_guard<std::mutex> lock(m_SamplerLock);
  return m_SamplerState;
}

StreamCompression AdaptiveStreamData::GetTargetType() const
{
  std::lock_guard<std::mutex> lock(m_SamplerLock);
  return static_cast<StreamCompression>(m_TargetType);
}

bool AdaptiveStreamData::IsCompressionChangePending() const
{
  std::lock_guard<std::mutex> lock(m_SamplerLock);
  return static_cast<StreamCompression>(m_TargetType) != GetCompressionType();
}

void AdaptiveStreamData::Push(const void* data, size_t length, bool flush)
{
  StreamDataZStreamAPI::Push(data, length, flush);
  // Only writes that end a command take part in the adaptation.
  if (!m_Adaptive || !flush)
    return;

  if (GetCompressionType() == StreamCompressionType::ZLibLevel0)
  {
    boost::shared_array<unsigned char> sample;
    {
      std::lock_guard<std::mutex> lock(m_SamplerLock);
      if (m_SamplerState == Waiting)
      {
        if (Now() <= m_SampleDue)
          return;
        m_SamplerState = Collecting;
        m_SampleFill = 0;
      }
      if (m_SamplerState != Collecting || !m_Sample)
        return;
      const int64_t room = kSampleSize - m_SampleFill;
      const int64_t take = std::min<int64_t>(static_cast<int64_t>(length), room);
      if (take > 0 && data != nullptr)
      {
        std::memcpy(m_Sample.get() + m_SampleFill, data, static_cast<size_t>(take));
        m_SampleFill += take;
      }
      if (m_SampleFill != kSampleSize)
        return;
      sample = m_Sample;
      m_SamplerState = Testing;
    }
    PostSampleTest(sample);
    return;
  }

  std::lock_guard<std::mutex> lock(m_SamplerLock);
  const int64_t second = static_cast<int64_t>(Now() / 1000);
  if (second == m_LastCheckSecond)
    return;
  m_LastCheckSecond = second;
  const int64_t totalIn = static_cast<int64_t>(GetTotalIn());
  const int64_t totalOut = static_cast<int64_t>(GetTotalOut());
  const int64_t inDelta = totalIn - m_InAtCheck;
  // The check points stay until the window holds enough input for a meaningful ratio.
  if (inDelta <= kMinCheckInput)
    return;
  const int64_t ratio = (totalOut - m_OutAtCheck) * 100 / inDelta;
  m_InAtCheck = totalIn;
  m_OutAtCheck = totalOut;
  if (ratio > kFallbackRatio)
    m_TargetType = static_cast<int32_t>(StreamCompressionType::ZLibLevel0);
}

void AdaptiveStreamData::PostSampleTest(const boost::shared_array<unsigned char>& sample)
{
  boost::shared_ptr<AdaptiveStreamData> self;
  boost::shared_ptr<kxasyncwrapper::IIOService> ioService;
  try
  {
    // Throws boost::bad_weak_ptr when the transform is not owned by a shared pointer.
    self = shared_from_this();
    std::lock_guard<std::mutex> lock(m_SamplerLock);
    if (!m_IOService)
      m_IOService = kxasyncwrapper::AsioIOServiceRef::Create();
    ioService = m_IOService;
  }
  catch (...)
  {
    // Leave Testing, or the sampler would wait for a test that never runs.
    std::lock_guard<std::mutex> lock(m_SamplerLock);
    if (m_SamplerState == Testing)
      m_SamplerState = Collecting;
    throw;
  }
  ioService->Post([self, sample]() { self->RunSampleTest(sample); });
}

void AdaptiveStreamData::RunSampleTest(const boost::shared_array<unsigned char>& sample)
{
  int64_t ratio = 100;
  try
  {
    // Its own compressor: the stream's zlib state and output are never touched by the test.
    StreamDataZLib tester(0, m_SampleTestType);
    tester.Push(sample.get(), static_cast<size_t>(kSampleSize), true);
    ratio = static_cast<int64_t>(tester.GetTotalOut() * 100 / tester.GetTotalIn());
  }
  catch (const std::exception& exception)
  {
    LogException(L"AdaptiveStreamData::RunSampleTest()", exception);
  }

  std::lock_guard<std::mutex> lock(m_SamplerLock);
  if (ratio > kReturnRatio)
  {
    m_SampleDue = Now() + kSampleDelayMs;
    m_SamplerState = Waiting;
    return;
  }
  m_TargetType = static_cast<int32_t>(m_SampleTestType);
  m_OutAtCheck = static_cast<int64_t>(GetTotalOut());
  m_InAtCheck = static_cast<int64_t>(GetTotalIn());
  m_SamplerState = Idle;
}

void AdaptiveStreamData::ResetCompression()
{
  const StreamCompression current = GetCompressionType();
  StreamCompression target;
  {
    std::lock_guard<std::mutex> lock(m_SamplerLock);
    target = static_cast<StreamCompression>(m_TargetType);
  }
  if (target != current)
  {
    const int64_t totalIn = static_cast<int64_t>(GetTotalIn());
    const int64_t totalOut = static_cast<int64_t>(GetTotalOut());
    const int64_t in = totalIn - m_InAtChange + 1; // + 1 keeps the divisor above 0
    const int64_t out = totalOut - m_OutAtChange;
    LogF(70, L"AdaptiveStreamData: change compression from %1% to %2%, current: in=%3% out=%4% ratio=%5%", current,
         target, in, out, out * 100 / in);
    m_OutAtChange = totalOut;
    m_InAtChange = totalIn;
  }
  // Also a type set from outside gives way to the wanted one here.
  SetCompressionType(target);
  StreamDataZStreamAPI::ResetCompression();

  std::lock_guard<std::mutex> lock(m_SamplerLock);
  if (m_Adaptive && GetCompressionType() == StreamCompressionType::ZLibLevel0)
  {
    m_SamplerState = Waiting;
    m_SampleDue = Now() + kSampleDelayMs;
    m_Sample = AllocateSharedByteBuffer(static_cast<uint64_t>(kSampleSize));
    m_SampleFill = 0;
  }
  else
  {
    m_SamplerState = Idle;
    m_Sample.reset();
    m_SampleFill = 0;
  }
}

} // namespace kxhelper
