#pragma once

// Remote sessions under test: a real RemoteSession over the fake carrier container and carrier
// producers, with a handler that records every call and carriers that record every send.

#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSession.h"
#include "Core/Network/DadiVor/Tests/FakeCarrierContainer.h"
#include "Core/Network/DadiVor/Tests/FakeCarrierProducerContainer.h"
#include "Core/Network/DadiVor/Tests/FakeConnection.h"
#include "Core/Network/DadiVor/Tests/TestStreamCarrier.h"

#include <boost/optional/optional.hpp>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace kxdadivor
{
class CAsioStatistics;
}

namespace DadiVorTests
{

// Records each call as "gateway:10", "routed:90", "stream:107", "cancel", "ended:1", ...
class RecordingCommandHandler : public kxdadivor::IProcessCommandHandler
{
public:
  using IProcessCommandHandler::IProcessCommandHandler;

  void ProcessGatewayCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrier,
                             const boost::shared_ptr<kxhelper::CRCmdAck>& ack) override;
  void ProcessRoutedData(const kxhelper::CCommand& command, kxhelper::CarrierType) override;
  void CmdDataStream(const kxhelper::CCommand& command, kxhelper::CarrierType) override;
  void CmdDataBucketStream(const kxhelper::CCommand& command, kxhelper::CarrierType) override;
  void CmdDataBucketStreamAck(const kxhelper::CCommand& command, kxhelper::CarrierType) override;
  void CmdDataDirected(const kxhelper::CCommand& command, kxhelper::CarrierType) override;
  void RemoteSessionEnded(const boost::shared_ptr<kxdadivor::ICarrier>& carrier, bool forced) override;
  void CancelTimers() override;

  std::vector<std::string> Calls() const;
  void Record(const std::string& call);

private:
  mutable std::mutex m_Mutex;
  std::vector<std::string> m_Calls;
};

// A carrier of a session under test: records what the session hands it instead of writing it,
// and ends at once (reporting CarrierEnded) when it is ended or stopped.
class RecordingCarrier : public TestStreamCarrier
{
public:
  struct Send
  {
    std::vector<uint16_t> types;
    Handler handler;
    Handler ackHandler;
  };

  RecordingCarrier(const boost::shared_ptr<kxdadivor::IRemoteSession>& session, kxhelper::CarrierType type);

  void SendCmd(const kxhelper::CCommand& command, Handler handler, Handler ackHandler) override;
  void SendCmd(kxhelper::CCommand&& command, Handler handler, Handler ackHandler) override;
  void SendCmds(const std::vector<kxhelper::CCommand>& commands, Handler handler, Handler ackHandler) override;
  void SendCmds(std::vector<kxhelper::CCommand>&& commands, Handler handler, Handler ackHandler) override;
  bool IsEnding() const override { return ending; }
  bool IsTransportReady() const override { return ready; }
  void EndCarrier(bool forced, const boost::shared_ptr<kxdadivor::IConnection>& connection) override;
  void StopCarrier(uint32_t reason) override;
  bool Activate() override;

  std::vector<Send> Sends() const;
  std::vector<uint32_t> StopReasons() const;

  std::atomic<bool> ending{false};
  std::atomic<bool> ready{true};
  // A stop is only recorded: the carrier does not end (a session that outlives a clear-all).
  std::atomic<bool> ignoreStop{false};
  std::atomic<int> ends{0};
  std::atomic<int> activations{0};
  // The deactivation state handed to the session when the carrier ends (a plain one when empty).
  boost::shared_ptr<kxdadivor::CarrierDeactivationState> endState;

private:
  mutable std::mutex m_Mutex;
  std::vector<Send> m_Sends;
  std::vector<uint32_t> m_StopReasons;
};

// A connection that reports the UDP connection type.
class FakeUdpTypeConnection : public FakeConnection
{
public:
  uint32_t GetType() const override { return 6; }
};

// One RemoteSession created over a fake connection; its first carrier is a RecordingCarrier.
struct SessionUnderTest
{
  // Lets go of the session without cleaning up: it lives as long as its carriers hold it.
  void Release();

  explicit SessionUnderTest(kxdadivor::Direction direction = kxdadivor::Dir_Outgoing,
                            kxdadivor::SessionType type = kxdadivor::SessionType_RoutingSession,
                            bool udpConnection = false);
  // Drops the carriers (the ownership cycle) and the register's record.
  ~SessionUnderTest();

  kxdadivor::RemoteSession& Session() const { return static_cast<kxdadivor::RemoteSession&>(*session); }
  // Runs on the session's strand and waits for it.
  void OnStrand(const std::function<void()>& work) const;
  // Waits until the strand has run what was queued before.
  void Settle() const
  {
    OnStrand([] {});
  }
  // A further carrier of the type, produced on request and added by the session.
  boost::shared_ptr<RecordingCarrier> AddProducedCarrier(kxhelper::CarrierType type);

  kxdadivor::IRemoteSession::InternalStateFactory Factory();
  kxdadivor::RemoteSessionCarrierFactory CarrierFactory();

  RecordingCommandHandler* handler = nullptr;
  FakeCarrierProducerContainer* producers = nullptr;
  FakeCarrierContainer* container = nullptr;
  uint32_t firstCarrierReadSize = 0;
  boost::shared_ptr<FakeConnection> connection;
  boost::shared_ptr<RecordingCarrier> first;
  boost::shared_ptr<kxdadivor::IRemoteSession> session;
};

// Installs a statistics object for one test and puts the earlier one back.
struct ScopedAsioStatistics
{
  ScopedAsioStatistics();
  ~ScopedAsioStatistics();

  boost::shared_ptr<kxdadivor::CAsioStatistics> previous;
  boost::shared_ptr<kxdadivor::CAsioStatistics> statistics;
};

// A CCommand of the type with one payload byte; lossy ones carry flag bit 2.
kxhelper::CCommand MakeCommand(uint16_t type, bool lossy = false);

} // namespace DadiVorTests
