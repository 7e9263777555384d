#pragma once

// Pieces the tests, the fuzz harness and the benchmark of the UDP connection share: a UDP
// carrier that keeps the bodies of the buffers its connection delivers, and connection
// environments on the manual clock.

#include "Core/Network/DadiVor/Tests/FakeCarrier.h"
#include "Core/Network/DadiVor/Udp/Connection/CUdpConnection.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/asio/streambuf.hpp>

#include <functional>
#include <mutex>
#include <vector>

namespace kxdadivortest
{

// A carrier of the UDP kind (type 3) that records the readable bytes of every delivered buffer,
// or hands them to a function instead (on the connection's strand).
class BodyCarrier : public DadiVorTests::FakeCarrier
{
public:
  using Bytes = std::vector<unsigned char>;

  explicit BodyCarrier(const boost::shared_ptr<kxdadivor::IRemoteSession>& session,
                       std::function<void(const Bytes&)> onBody = {})
    : FakeCarrier(session, 3)
    , m_OnBody(std::move(onBody))
  {
  }

  void ReceiveData(const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer) override
  {
    const auto data = buffer->GetStreambuf().data();
    const auto* begin = static_cast<const unsigned char*>(data.data());
    Bytes body(begin, begin + data.size());
    if (m_OnBody)
    {
      m_OnBody(body);
      return;
    }
    std::lock_guard<std::mutex> lock(m_BodyMutex);
    m_Bodies.push_back(std::move(body));
  }

  std::vector<Bytes> Bodies() const
  {
    std::lock_guard<std::mutex> lock(m_BodyMutex);
    return m_Bodies;
  }

private:
  std::function<void(const Bytes&)> m_OnBody;
  mutable std::mutex m_BodyMutex;
  std::vector<Bytes> m_Bodies;
};

// Timers on a manual clock, and a tick clock that follows it.
inline kxdadivor::CUdpConnection::Environment
ManualEnvironment(const std::shared_ptr<zeliotest::ManualDeadlineTimerFactory>& timers)
{
  kxdadivor::CUdpConnection::Environment environment;
  environment.timers = timers;
  const std::weak_ptr<zeliotest::ManualDeadlineTimerFactory> weak = timers;
  environment.tickClock = [weak]() -> uint64_t {
    const auto factory = weak.lock();
    if (!factory)
      return 0;
    return static_cast<uint64_t>(
        (factory->Now() - zeliotest::ManualDeadlineTimerFactory::DefaultStart()).total_milliseconds());
  };
  return environment;
}

} // namespace kxdadivortest
