#pragma once

// Shared pieces of the carrier tests: completion recorders and framed bytes as a peer sends them.

#include "Core/Network/DadiVor/Carrier/ICarrier.h"

#include <boost/system/error_code.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace DadiVorTests
{

// Counts the completions of one handler and keeps the last code.
class Completion
{
public:
  kxdadivor::ICarrier::Handler Handler()
  {
    const std::shared_ptr<State> state = m_State;
    return [state](const boost::system::error_code& error) {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->error = error;
      ++state->count;
    };
  }
  int Count() const
  {
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->count;
  }
  boost::system::error_code Error() const
  {
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->error;
  }

private:
  struct State
  {
    std::mutex mutex;
    int count = 0;
    boost::system::error_code error;
  };
  std::shared_ptr<State> m_State = std::make_shared<State>();
};

// A V2-framed command: header fields as given, then the payload.
std::vector<unsigned char> FrameV2(uint16_t type, const std::vector<unsigned char>& payload, uint32_t commandNumber,
                                   uint32_t ackNumber, uint32_t flags);
std::vector<unsigned char> FrameV1(uint16_t type, const std::vector<unsigned char>& payload);

} // namespace DadiVorTests

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/CommandStream/CCommandHeader.h"
#include "Core/Network/DadiVor/Tests/FakeConnection.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/TestStreamCarrier.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/make_shared.hpp>

namespace DadiVorTests
{

struct ParsedCommand
{
  kxdadivor::CCommandHeader header;
  uint16_t type = 0;
  std::vector<unsigned char> payload;
};

// Cuts written bytes into commands.
std::vector<ParsedCommand> ParseWritten(const std::vector<unsigned char>& bytes);

// One carrier of an incoming or outgoing session over one fake connection, on a manual clock.
struct CarrierUnderTest
{
  explicit CarrierUnderTest(kxdadivor::Direction direction = kxdadivor::Dir_Incoming,
                            TestStreamCarrier::Options options = TestStreamCarrier::Options(),
                            uint32_t featureFlags = 4,
                            boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> clock = {});
  ~CarrierUnderTest();

  // Hands the bytes to the carrier as one received chunk.
  void Receive(const std::vector<unsigned char>& bytes);
  // Waits until the carrier's strand has run everything posted before.
  void Settle();
  std::vector<ParsedCommand> Written() const { return ParseWritten(connection->GetWritten()); }

  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> clock;
  boost::shared_ptr<FakeRemoteSession> session;
  boost::shared_ptr<FakeConnection> connection;
  boost::shared_ptr<TestStreamCarrier> carrier;
};

// Two carriers whose connections deliver to each other: a is outgoing, b incoming.
struct CarrierPair
{
  explicit CarrierPair(TestStreamCarrier::Options options = TestStreamCarrier::Options(), uint32_t featureFlags = 4);

  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  CarrierUnderTest a;
  CarrierUnderTest b;
};

} // namespace DadiVorTests
