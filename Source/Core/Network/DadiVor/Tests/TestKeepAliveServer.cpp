#include "Core/Network/DadiVor/Tests/TestKeepAliveServer.h"

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tcp/ConnectResult.h"
#include "Core/Network/DadiVor/Tests/TestStreamCarrier.h"
#include "TestSupport/WaitUntil.h"

#include <boost/make_shared.hpp>
#include <boost/none.hpp>

#include <algorithm>

namespace DadiVorTests
{

namespace TestKeepAliveServerDetail
{

kxhelper::CCommand Identification(uint32_t clientID)
{
  kxdadivor::IdentificationRecord record;
  kxdadivor::FillIdentification(record);
  record[0] = clientID;
  std::vector<unsigned char> bytes;
  kxhelper::ByteWriter writer(bytes);
  for (uint32_t field : record)
    writer.Write(field);
  return kxhelper::CCommand(kxhelper::CMD_IDENTIFY, bytes.data(), bytes.size());
}

boost::shared_ptr<kxdadivor::CTcpConnection> NewConnection()
{
  return boost::make_shared<kxdadivor::CTcpConnection>(kxdadivor::PortIndex_5938,
                                                       static_cast<uint32_t>(kxdadivor::ConnectionProtocol::Tcp));
}

bool IsCarrierCommand(uint16_t type)
{
  return type == kxhelper::CMD_ENDSESSION || type == kxhelper::CMD_DISCONNECT || type == kxhelper::CMD_KEEPALIVEBEEP;
}

} // namespace TestKeepAliveServerDetail

TestKeepAliveServer::Session::Session(std::shared_ptr<Behaviour> behaviour, uint64_t number)
  : FakeRemoteSession(kxdadivor::Dir_Incoming, kxdadivor::SessionType_KeepAliveConnection, number)
  , m_Behaviour(std::move(behaviour))
{
}

void TestKeepAliveServer::Session::SendCmd(const kxhelper::CCommand& command, const kxdadivor::SendHandler& handler,
                                           const kxdadivor::SendHandler& ackHandler, kxhelper::CarrierType type)
{
  FakeRemoteSession::SendCmd(command, handler, ackHandler, type);
  if (carrier)
    carrier->SendCmd(command, handler, ackHandler);
}

void TestKeepAliveServer::Session::ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType type)
{
  FakeRemoteSession::ProcessCommand(command, type);
  if (command.type == kxhelper::CMD_IDENTIFY && m_Behaviour->identify)
    SendCmd(TestKeepAliveServerDetail::Identification(ServerClientID), {}, {}, kxhelper::CarrierType::Router);
  if (command.type != kxhelper::CMD_BUDDY || command.length < 24)
    return;
  kxhelper::BCommand buddy;
  try
  {
    buddy.Deserialize(command.GetData() + 24, command.length - 24);
  }
  catch (const kxstd::CException&)
  {
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_BuddyMutex);
    m_Buddies.push_back(buddy);
  }
  if (buddy.GetCommandType() == 35 && buddy.GetCommandClass() == 3 && m_Behaviour->answerPings)
  {
    // The pong travels as a bare BCommand in CMD_BUDDY, with this server as the one hop.
    kxhelper::BCommand pong(35);
    pong.SetCommandClass(3);
    pong.AddParamUInt(1, 2);
    pong.AddParamVectorOfUInt(4, {ServerClientID});
    const kxhelper::ByteArrayTuple bytes = pong.Serialize();
    SendCmd(kxhelper::CCommand(kxhelper::CMD_BUDDY, bytes.get<1>().get(), bytes.get<0>()), {}, {},
            kxhelper::CarrierType::Router);
  }
}

std::vector<kxhelper::BCommand> TestKeepAliveServer::Session::GetBuddyCommands() const
{
  std::lock_guard<std::mutex> lock(m_BuddyMutex);
  return m_Buddies;
}

bool TestKeepAliveServer::Session::HasReceived(uint16_t type) const
{
  const std::vector<uint16_t> types = GetReceivedTypes();
  return std::find(types.begin(), types.end(), type) != types.end();
}

TestKeepAliveServer::TestKeepAliveServer()
  : m_Acceptor(m_Context, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0))
{
  m_Acceptor.non_blocking(true);
}

TestKeepAliveServer::~TestKeepAliveServer()
{
  for (const boost::shared_ptr<Session>& session : m_Sessions)
  {
    session->SetCarrier(boost::shared_ptr<kxdadivor::Carrier>());
    session->carrier.reset();
    session->connection.reset();
  }
}

uint16_t TestKeepAliveServer::GetPort() const
{
  return m_Acceptor.local_endpoint().port();
}

boost::shared_ptr<TestKeepAliveServer::Session> TestKeepAliveServer::Accept()
{
  auto session = boost::make_shared<Session>(behaviour, m_NextNumber++);
  session->SetClientID(0);
  session->SetSessionID(0, 0);
  session->SetFeatureFlags(4);
  session->connection = TestKeepAliveServerDetail::NewConnection();
  const bool accepted = zeliotest::WaitUntil([&]() {
    boost::system::error_code error;
    m_Acceptor.accept(session->connection->GetSocket(), error);
    return !error;
  });
  if (!accepted)
    return nullptr;
  session->carrier = TestStreamCarrier::Create(session, TestStreamCarrier::Options());
  session->SetCarrier(session->carrier);
  session->connection->setRemoteSession(session->carrier);
  session->carrier->AddConnection(session->connection, 65536);
  session->connection->HandleAccept();
  m_Sessions.push_back(session);
  return session;
}

void TestKeepAliveServer::Disconnect(const boost::shared_ptr<Session>& session)
{
  session->carrier->StopCarrier(1);
}

boost::shared_ptr<KeepAliveClientConnection>
KeepAliveClientConnection::Connect(uint16_t port, uint64_t number, Callback onConnected, Callback onEnded,
                                   Callback onFailed, Callback onPingTimedOut, Callback onIdentified,
                                   const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory)
{
  auto session = boost::make_shared<KeepAliveClientConnection>(number);
  session->handler = std::make_unique<kxdadivor::CProcessCommandHandlerKeepAlive>(
      *session, std::move(onConnected), std::move(onEnded), std::move(onFailed), std::move(onPingTimedOut),
      std::move(onIdentified), timerFactory);
  session->connection = TestKeepAliveServerDetail::NewConnection();
  session->carrier = TestStreamCarrier::Create(session, TestStreamCarrier::Options());
  session->SetCarrier(session->carrier);
  session->connection->setRemoteSession(session->carrier);
  session->carrier->AddConnection(session->connection, 65536);
  const boost::weak_ptr<KeepAliveClientConnection> weak = session;
  session->connection->Connect(
      "127.0.0.1", port, boost::none,
      [weak](kxdadivor::ConnectResult result) {
        const boost::shared_ptr<KeepAliveClientConnection> self = weak.lock();
        if (!self)
          return;
        self->GetStrand().Post([self, result]() {
          if (!self->handler)
            return;
          if (result == kxdadivor::ConnectResult::Connected && self->carrier)
            self->carrier->StartRead();
          self->handler->HandleKeepAliveConnect(result, self);
        });
      },
      5);
  return session;
}

KeepAliveClientConnection::KeepAliveClientConnection(uint64_t number)
  : FakeRemoteSession(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_MainKeepAliveConnection, number)
{
  SetClientID(0);
  SetSessionID(0, 0);
  SetFeatureFlags(4);
}

KeepAliveClientConnection::~KeepAliveClientConnection() = default;

void KeepAliveClientConnection::SendCmd(const kxhelper::CCommand& command, const kxdadivor::SendHandler& handler,
                                        const kxdadivor::SendHandler& ackHandler, kxhelper::CarrierType type)
{
  FakeRemoteSession::SendCmd(command, handler, ackHandler, type);
  if (const boost::shared_ptr<TestStreamCarrier> current = carrier)
    current->SendCmd(command, handler, ackHandler);
}

void KeepAliveClientConnection::PostCmds(std::vector<kxhelper::CCommand>&& commands,
                                         const kxdadivor::SendHandler& handler,
                                         const kxdadivor::SendHandler& ackHandler, kxhelper::CarrierType type)
{
  for (size_t i = 0; i < commands.size(); ++i)
  {
    const bool last = i + 1 == commands.size();
    SendCmd(commands[i], last ? handler : kxdadivor::SendHandler(), last ? ackHandler : kxdadivor::SendHandler(), type);
  }
}

void KeepAliveClientConnection::ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType type)
{
  if (TestKeepAliveServerDetail::IsCarrierCommand(command.type))
  {
    FakeRemoteSession::ProcessCommand(command, type);
    return;
  }
  const boost::shared_ptr<KeepAliveClientConnection> self =
      boost::static_pointer_cast<KeepAliveClientConnection>(shared_from_this());
  GetStrand().Post([self, command, type]() {
    if (self->handler)
      kxdadivor::DispatchReceivedCommand(*self->handler, command, type);
  });
}

void KeepAliveClientConnection::CarrierEnded(kxhelper::CarrierType type,
                                             const boost::shared_ptr<kxdadivor::CarrierDeactivationState>& state,
                                             bool endSession)
{
  FakeRemoteSession::CarrierEnded(type, state, endSession);
  if (m_Ended.exchange(true))
    return;
  const boost::shared_ptr<KeepAliveClientConnection> self =
      boost::static_pointer_cast<KeepAliveClientConnection>(shared_from_this());
  // As the remote session does when its last carrier has gone.
  GetStrand().Post([self]() {
    if (!self->handler)
      return;
    self->handler->CancelTimers();
    self->handler->RemoteSessionEnded(nullptr, false);
  });
}

void KeepAliveClientConnection::EndCarriers(bool forced)
{
  FakeRemoteSession::EndCarriers(forced);
  if (const boost::shared_ptr<TestStreamCarrier> current = carrier)
    current->StopCarrier(1);
}

void KeepAliveClientConnection::DisconnectAndEndSession(int32_t reason)
{
  if (const boost::shared_ptr<TestStreamCarrier> current = carrier)
    current->StopCarrier(static_cast<uint32_t>(reason));
}

void KeepAliveClientConnection::Release()
{
  SetCarrier(boost::shared_ptr<kxdadivor::Carrier>());
  handler.reset();
  carrier.reset();
  connection.reset();
}

} // namespace DadiVorTests
