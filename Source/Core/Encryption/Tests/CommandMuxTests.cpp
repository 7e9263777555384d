#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Encryption/SecureNetwork/ByteArrayPayload.h"
#include "Core/Encryption/SecureNetwork/RetryHandleSecureNetwork.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkBCommandClassFilter.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkBCommandFilter.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkClientAuthenticationFilter.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkCommandMux.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkContextKeys.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkErrorCode.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkTransportError.h"
#include "Core/Encryption/Tests/FakeSecureNetworkTransport.h"
#include "Core/Helper/RoutedCommand/ErrorCategory.h"
#include "TestSupport/LogCapture.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CommandMuxTests
{

using namespace kxencrypt;

boost::shared_ptr<IPayload> CommandPayload(uint8_t type, uint8_t commandClass = 15)
{
  return boost::make_shared<BCommandPayload>(
      boost::make_shared<kxhelper::BCommand>(type, commandClass, boost::shared_ptr<const kxhelper::BCommand>()));
}

class CommandMuxTest : public ::testing::Test
{
protected:
  CommandMuxTest()
  {
    const auto record = [this](std::string name) {
      return [this, name](const boost::system::error_code&, boost::shared_ptr<IPayload>, uint32_t, uint32_t,
                          boost::shared_ptr<kxhelper::CRCmdAck>, Context) { routed.push_back(name); };
    };
    connections.emplace_back(mux->GetHandshakeTransport()->RegisterReceiveCallback(record("handshake")));
    connections.emplace_back(mux->GetPacketTransport()->RegisterReceiveCallback(record("packet")));
    connections.emplace_back(mux->RegisterUnknownPacketCallback(record("unknown")));
  }
  void Deliver(const boost::shared_ptr<IPayload>& payload, const boost::system::error_code& error = {})
  {
    lower->received(error, payload, 1, 2, boost::shared_ptr<kxhelper::CRCmdAck>(), Context());
  }

  boost::shared_ptr<kxencrypttest::FakeSecureNetworkTransport> lower =
      boost::make_shared<kxencrypttest::FakeSecureNetworkTransport>();
  boost::shared_ptr<SecureNetworkCommandMux> mux = SecureNetworkCommandMux::Create(lower);
  std::vector<std::string> routed;
  std::vector<boost::signals2::scoped_connection> connections;
  zeliotest::LogCapture log{0};
};

TEST_F(CommandMuxTest, RoutesByCommandType)
{
  struct Case
  {
    uint8_t type;
    std::string side;
  };
  const std::vector<Case> cases{{1, "handshake"}, {2, "handshake"}, {4, "handshake"}, {7, "handshake"},
                                {11, "packet"},   {0, "unknown"},   {3, "unknown"},   {10, "unknown"},
                                {12, "unknown"},  {200, "unknown"}};
  for (const Case& c : cases)
  {
    routed.clear();
    Deliver(CommandPayload(c.type));
    ASSERT_EQ(routed.size(), 1u) << int(c.type);
    EXPECT_EQ(routed[0], c.side) << int(c.type);
  }
  EXPECT_TRUE(log.Contains(L"SecureNetworkCommandMux::GetReceiverCallback: packet has unknown command type (CC=15 "
                           L"CT=10)"));
  routed.clear();
  Deliver(CommandPayload(1, 3));
  Deliver(boost::shared_ptr<IPayload>());
  Deliver(boost::make_shared<ByteArrayPayload>(kxhelper::MakeByteArrayTuple("x", 1)));
  Deliver(CommandPayload(1), make_error_code(SecureNetworkErrorCode::ConnectionReset));
  EXPECT_EQ(routed, std::vector<std::string>(4, "unknown"));
  EXPECT_TRUE(log.Contains(L"SecureNetworkCommandMux::GetReceiverCallback: got empty payload"));
  EXPECT_TRUE(log.ContainsSubstring(L"SecureNetworkCommandMux::GetReceiverCallback errorcode: Connection reset"));
}

TEST_F(CommandMuxTest, BothSidesSendThroughTheLowerTransport)
{
  mux->GetHandshakeTransport()->SendPacket(5, 6, CommandPayload(1), {}, Context());
  mux->GetPacketTransport()->SendPacket(7, 8, CommandPayload(11), {}, Context());
  ASSERT_EQ(lower->sent.size(), 2u);
  EXPECT_EQ(lower->sent[0].destination, 5u);
  EXPECT_EQ(lower->sent[1].source, 8u);
}

TEST_F(CommandMuxTest, HandshakeSideGoneFallsBackToUnknown)
{
  // The packet side keeps the shared state alive; the mux and the handshake side are gone.
  const auto packetSide = mux->GetPacketTransport();
  connections[0].disconnect();
  mux.reset();
  log.Clear();
  Deliver(CommandPayload(1));
  EXPECT_EQ(routed, std::vector<std::string>{"unknown"});
  EXPECT_TRUE(log.Texts().empty());
}

struct Source : ISecureNetworkReceiver
{
  boost::signals2::connection RegisterReceiveCallback(const Callback& callback) override
  {
    return signal.connect(callback);
  }
  boost::signals2::signal<void(const ReceiveCallbackData&)> signal;
};

TEST(SecureNetworkFilters, PassOnlyWhatTheirTestAccepts)
{
  const auto source = boost::make_shared<Source>();
  SecureNetworkBCommandClassFilter classZero(source, 0);
  SecureNetworkBCommandClassFilter classFifteen(source, 15);
  SecureNetworkBCommandFilter commands(source);
  SecureNetworkClientAuthenticationFilter authenticated(source, 1);
  std::vector<std::string> passed;
  const auto record = [&passed](std::string name) {
    return [&passed, name](const ReceiveCallbackData&) { passed.push_back(name); };
  };
  boost::signals2::scoped_connection c1 = classZero.RegisterReceiveCallback(record("class0"));
  boost::signals2::scoped_connection c2 = classFifteen.RegisterReceiveCallback(record("class15"));
  boost::signals2::scoped_connection c3 = commands.RegisterReceiveCallback(record("command"));
  boost::signals2::scoped_connection c4 = authenticated.RegisterReceiveCallback(record("auth1"));

  ReceiveCallbackData data;
  source->signal(data); // empty payload, no key
  EXPECT_TRUE(passed.empty());

  data.payload = boost::make_shared<ByteArrayPayload>(kxhelper::MakeByteArrayTuple("x", 1));
  source->signal(data);
  EXPECT_EQ(passed, std::vector<std::string>{"class0"});

  passed.clear();
  data.payload = CommandPayload(1);
  data.context.Set(ClientAuthenticationKey, 1u);
  source->signal(data);
  EXPECT_EQ(passed, (std::vector<std::string>{"class15", "command", "auth1"}));

  passed.clear();
  data.context.Set(ClientAuthenticationKey, 0u);
  source->signal(data);
  EXPECT_EQ(passed, (std::vector<std::string>{"class15", "command"}));
}

TEST(RetryHandleSecureNetwork, RetriesOnlyTheSixTransportErrors)
{
  boost::asio::io_context io;
  RetryHandleSecureNetwork handle({}, 1, kxhelper::BCommand(1), {}, io);
  const kxhelper::BCommand none;
  struct Case
  {
    boost::system::error_code error;
    bool retry;
  };
  const std::vector<Case> cases{
      {make_error_code(SecureNetworkErrorCode::ConnectionError), true},
      {make_error_code(SecureNetworkErrorCode::CouldNotConnect), true},
      {make_error_code(SecureNetworkErrorCode::ConnectionReset), true},
      {make_error_code(SecureNetworkErrorCode::ConnectionNotFound), true},
      {make_error_code(SecureNetworkTransportError::FailedToSend), true},
      {kxrcmd::MakeRCommandErrorCode(kxrcmd::RCommandTimeout), true},
      {make_error_code(SecureNetworkErrorCode::Timeout), false},
      {kxrcmd::MakeRCommandErrorCode(kxrcmd::RCommandNoRoute), false},
      {boost::system::error_code(5, boost::system::generic_category()), false},
      {boost::system::error_code(), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(handle.ShouldRetry(c.error, none), c.retry) << c.error.message();
}

} // namespace CommandMuxTests
