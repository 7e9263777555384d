// The router-command relay and the master request over real TCP connections on the loopback
// interface, each end a session over the test stream carrier: a small test router that sends
// router commands as the router does (sender 41) and reads the acknowledgements, and a small
// test master server that answers, answers with a malformed record, never answers or hangs up.

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/MasterRequests/MasterCommand.h"
#include "Core/Helper/MasterRequests/MasterResponse.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"
#include "Core/Helper/RoutedCommand/RCmdAckMap.h"
#include "Core/Helper/RoutedCommand/RouterCmd.h"
#include "Core/Helper/RoutedCommand/tRouterCmd.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/MasterConnect/CProcessCommandHandlerMasterConnect.h"
#include "Core/Network/DadiVor/RemoteSession/ReceivedRouterBCmd.h"
#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerRelay.h"
#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerRelayFactoryDefault.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tcp/ConnectResult.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/LoopbackTestSupport.h"
#include "Core/Network/DadiVor/Tests/TestStreamCarrier.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/WaitUntil.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace DadiVorTests
{
namespace RouterAndMasterLoopback
{

// A session whose sends go over its carrier and whose received commands go to the handler the
// test gives it (else only recorded).
class LoopSession : public FakeRemoteSession
{
public:
  LoopSession(kxdadivor::Direction direction, kxdadivor::SessionType type, uint64_t number)
    : FakeRemoteSession(direction, type, number)
  {
  }
  void SendCmd(const kxhelper::CCommand& command, const kxdadivor::SendHandler& sent,
               const kxdadivor::SendHandler& acknowledged, kxhelper::CarrierType carrierType) override
  {
    FakeRemoteSession::SendCmd(command, sent, acknowledged, carrierType);
    if (const boost::shared_ptr<kxdadivor::Carrier> carrier = m_Carrier.lock())
      carrier->SendCmd(command, sent, acknowledged);
  }
  void ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType) override
  {
    FakeRemoteSession::ProcessCommand(command, carrierType);
    if (const auto current = std::atomic_load(&handler))
      kxdadivor::DispatchReceivedCommand(*current, command, carrierType);
  }
  void CarrierEnded(kxhelper::CarrierType carrierType,
                    const boost::shared_ptr<kxdadivor::CarrierDeactivationState>& state, bool endSession) override
  {
    FakeRemoteSession::CarrierEnded(carrierType, state, endSession);
    if (const auto current = std::atomic_load(&handler))
    {
      current->CancelTimers();
      current->RemoteSessionEnded(nullptr, false);
    }
  }
  bool IsRouterCarrierEnding() const override { return false; }
  // The master request starts reading on it.
  boost::shared_ptr<kxdadivor::ICarrier> GetCarrierIfStable(kxhelper::CarrierType) override { return m_Carrier.lock(); }
  void DisconnectAndEndSession(int32_t reason) override
  {
    if (const boost::shared_ptr<kxdadivor::Carrier> carrier = m_Carrier.lock())
      carrier->StopCarrier(static_cast<uint32_t>(reason));
  }
  void Attach(const boost::shared_ptr<kxdadivor::Carrier>& carrier)
  {
    m_Carrier = carrier;
    SetCarrier(carrier);
  }

  void SetHandler(std::shared_ptr<kxdadivor::IProcessCommandHandler> made) { std::atomic_store(&handler, made); }

  // Read and replaced atomically: the carrier's thread reads it while a test replaces it.
  std::shared_ptr<kxdadivor::IProcessCommandHandler> handler;

private:
  boost::weak_ptr<kxdadivor::Carrier> m_Carrier;
};

struct Side
{
  Side(kxdadivor::Direction direction, kxdadivor::SessionType type, uint64_t number)
    : session(boost::make_shared<LoopSession>(direction, type, number))
    , connection(boost::make_shared<kxdadivor::CTcpConnection>(
          kxdadivor::PortIndex_5938, static_cast<uint32_t>(kxdadivor::ConnectionProtocol::Tcp)))
  {
    session->SetClientID(0);
    session->SetSessionID(0, 0);
    session->SetSupportsEndSession(false);
    session->SetFeatureFlags(4);
    carrier = TestStreamCarrier::Create(session, TestStreamCarrier::Options());
    session->Attach(carrier);
    connection->setRemoteSession(carrier);
    carrier->AddConnection(connection, 65536);
  }
  ~Side() { session->Attach(boost::shared_ptr<kxdadivor::Carrier>()); }

  boost::shared_ptr<LoopSession> session;
  boost::shared_ptr<kxdadivor::CTcpConnection> connection;
  boost::shared_ptr<TestStreamCarrier> carrier;
};

// The client (outgoing) and the server (incoming) ends of one loopback connection.
struct Link
{
  explicit Link(kxdadivor::SessionType clientType)
    : client(kxdadivor::Dir_Outgoing, clientType, 71)
    , server(kxdadivor::Dir_Incoming, kxdadivor::SessionType_RoutingSession, 72)
  {
  }
  bool Connect() { return ConnectOverLoopback(*client.connection, *server.connection); }
  std::vector<kxhelper::CCommand> ServerReceived(uint16_t type) const
  {
    std::vector<kxhelper::CCommand> found;
    for (const auto& received : server.session->GetReceived())
      if (received.type == type)
        found.emplace_back(received.type, received.payload.data(), received.payload.size());
    return found;
  }

  Side client;
  Side server;
};

class RecordingHandler : public kxdadivor::IProcessCommandHandler
{
public:
  using IProcessCommandHandler::IProcessCommandHandler;
  void RCmdStartMeeting(const kxdadivor::ReceivedRouterBCmd& record) override
  {
    senders.push_back(record.SenderID);
    if (record.Ack)
      record.Ack->SetResult(kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>()), kxrcmd::AckSuccess);
    ++delivered;
  }
  std::vector<uint32_t> senders;
  std::atomic<int> delivered{0};
};

class RouterAndMasterLoopbackTest : public testing::Test
{
protected:
  RouterAndMasterLoopbackTest()
  {
    kxdadivor::SetAsioSettings(settings);
    settings->SetInt(L"ClientID", 1000);
  }
  ~RouterAndMasterLoopbackTest() override
  {
    kxhelper::RCmdAckMap::CancelAll(false);
    kxdadivor::SetAsioSettings(nullptr);
  }

  boost::shared_ptr<kxdadivor::AsioSettings> settings = boost::make_shared<kxdadivor::AsioSettings>(L"machine");
};

std::vector<kxhelper::CCommand> RouterChunks(uint32_t sender, uint16_t flags)
{
  kxhelper::BCommand command(1);
  command.SetCommandClass(7);
  std::vector<unsigned char> filler(70000, 0x5A);
  command.AddParam(9, filler.data(), filler.size());
  std::vector<kxhelper::CCommand> chunks = kxrcmd::RouterCmd::SerializeBCmd(
      command, 1000, sender, kxrcmd::AckCallback(), std::chrono::milliseconds(0), kxrcmd::RouterCmd::MaxChunkSize);
  kxhelper::tRouterCmd header = kxhelper::tRouterCmd::Read(chunks.back().GetData());
  header.flags |= flags;
  header.Write(chunks.back().GetData());
  return chunks;
}

TEST_F(RouterAndMasterLoopbackTest, RouterCommandFromTheRouterIsDeliveredAndAcknowledgedOverItsConnection)
{
  struct Case
  {
    kxdadivor::SessionType clientType;
    bool delivered;
  };
  // On the main keep-alive connection the router is believed; a session of another kind drops
  // what claims to come from it.
  const Case cases[] = {{kxdadivor::SessionType_MainKeepAliveConnection, true},
                        {kxdadivor::SessionType_KeepAliveConnection, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.clientType);
    Link link(c.clientType);
    kxdadivor::CRouterCommandHandlerRelayFactory::Install(
        std::make_unique<kxdadivor::CRouterCommandHandlerRelayFactoryDefault>());
    auto made = std::make_unique<RecordingHandler>(*link.client.session);
    kxdadivor::CRouterCommandHandlerRelayFactory::Install(nullptr);
    RecordingHandler& handler = *made;
    link.client.session->SetHandler(std::move(made));
    // Bit 16: the partner takes router commands.
    link.client.session->AddFeatureFlags(16);
    ASSERT_TRUE(link.Connect());
    link.client.carrier->StartRead();

    const std::vector<kxhelper::CCommand> chunks = RouterChunks(41, kxhelper::tRouterCmd::SenderWaits);
    ASSERT_EQ(chunks.size(), 3u);
    for (const auto& chunk : chunks)
      link.server.carrier->SendCmd(chunk, kxdadivor::ICarrier::Handler(), kxdadivor::ICarrier::Handler());
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return link.client.session->receivedCount >= 3; }));
    if (c.delivered)
    {
      ASSERT_TRUE(zeliotest::WaitUntil([&] { return !link.ServerReceived(kxhelper::CMD_ROUTERCMD).empty(); }));
      EXPECT_EQ(handler.delivered, 1);
      const kxhelper::CCommand ackChunk = link.ServerReceived(kxhelper::CMD_ROUTERCMD)[0];
      EXPECT_EQ(kxhelper::tRouterCmd::Read(ackChunk.GetData()).TargetID, 41u);
      kxrcmd::RouterCmd reassembly;
      ASSERT_TRUE(reassembly.AddCCommand(ackChunk));
      kxhelper::BCommand ack;
      ASSERT_TRUE(reassembly.DeserializeBCmd(ack));
      EXPECT_EQ(ack.GetCommandClass(), 11);
      EXPECT_EQ(ack.GetParamUInt(3).second, static_cast<uint32_t>(kxrcmd::AckSuccess));
    }
    else
    {
      // Everything that arrived was handled on the strand before this look.
      std::atomic<bool> drained{false};
      link.client.session->GetStrand().Post([&] { drained = true; });
      ASSERT_TRUE(zeliotest::WaitUntil([&] { return drained.load(); }));
      EXPECT_EQ(handler.delivered, 0);
      EXPECT_TRUE(link.ServerReceived(kxhelper::CMD_ROUTERCMD).empty());
    }
    link.client.session->SetHandler(nullptr);
  }
}

struct MasterResults
{
  void operator()(const kxhelper::MasterResponse& response)
  {
    std::lock_guard<std::mutex> lock(mutex);
    codes.push_back(response.ErrorCode);
    texts.push_back(response.Text);
    dataLengths.push_back(response.DataLength);
  }
  size_t Count()
  {
    std::lock_guard<std::mutex> lock(mutex);
    return codes.size();
  }
  std::mutex mutex;
  std::vector<int32_t> codes;
  std::vector<std::wstring> texts;
  std::vector<uint32_t> dataLengths;
};

TEST_F(RouterAndMasterLoopbackTest, MasterServerAnswersMalformsNeverAnswersOrHangsUp)
{
  using Handler = kxdadivor::CProcessCommandHandlerMasterConnect;
  enum class Server
  {
    Answers,
    Silent,
    HangsUp,
  };
  struct Case
  {
    const char* name;
    Server server;
    std::string answer;
    int32_t code;
    std::wstring text;
    uint32_t dataLength;
  };
  const Case cases[] = {
      {"answers", Server::Answers, std::string("0@Welcome&Binary=\x01\x00\x02", 20), 0, L"Welcome", 3},
      {"malformed", Server::Answers, "no code here", Handler::ResultUnreadable, L"", 0},
      {"never answers", Server::Silent, "", Handler::ResultTimeout, L"", 0},
      {"hangs up", Server::HangsUp, "", Handler::ResultSessionEnded, L"", 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    MasterResults results;
    auto timers = boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
    Link link(kxdadivor::SessionType_MasterConnect);
    kxhelper::MasterCommand command;
    command.SetParam(L"f", L"ping");
    auto made = std::make_unique<Handler>(*link.client.session, std::ref(results), command, timers);
    Handler& master = *made;
    link.client.session->SetHandler(std::move(made));
    const boost::shared_ptr<kxdadivor::IRemoteSession> session = link.client.session;
    ASSERT_TRUE(link.Connect());
    // As the connect callback would: on the session's strand.
    session->GetStrand().Post(
        [&master, session] { master.HandleMasterConnect(kxdadivor::ConnectResult::Connected, false, session); });
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return !link.ServerReceived(kxhelper::CMD_MASTERCOMMAND).empty(); }));
    const kxhelper::CCommand request = link.ServerReceived(kxhelper::CMD_MASTERCOMMAND)[0];
    EXPECT_EQ(std::string(request.GetData(), request.GetData() + request.length), "f=ping&ic=0&id=1000&v=");
    switch (c.server)
    {
    case Server::Answers:
      link.server.carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_MASTERRESPONSE, c.answer.data(), c.answer.size()),
                                   kxdadivor::ICarrier::Handler(), kxdadivor::ICarrier::Handler());
      break;
    case Server::Silent:
      ASSERT_TRUE(zeliotest::WaitUntil([&] { return timers->PendingWaitCount() == 1; }));
      timers->Advance(boost::posix_time::seconds(18));
      break;
    case Server::HangsUp:
      link.server.carrier->StopCarrier(1);
      break;
    }
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return results.Count() == 1; }));
    EXPECT_EQ(results.codes[0], c.code);
    EXPECT_EQ(results.texts[0], c.text);
    EXPECT_EQ(results.dataLengths[0], c.dataLength);
    // Whatever ends the link afterwards, the caller heard once.
    if (c.server == Server::Answers)
    {
      ASSERT_TRUE(zeliotest::WaitUntil([&] { return link.client.session->GetEndedCount() == 1; }));
    }
    std::atomic<bool> drained{false};
    link.client.session->GetStrand().Post([&] { drained = true; });
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return drained.load(); }));
    EXPECT_EQ(results.Count(), 1u);
    link.client.session->SetHandler(nullptr);
  }
}

} // namespace RouterAndMasterLoopback
} // namespace DadiVorTests
