#pragma once

// A small keep-alive server on the loopback interface for the keep-alive tests. Each accepted
// connection gets a test stream carrier and a session that speaks the server's side: it answers
// the client's identification with its own (unless told never to identify) and router pings
// with a pong (unless told to stay silent), records what arrives, and can send route-to-client
// records, any raw command, or end the connection.
//
// The client side for it: `KeepAliveClientConnection`, a remote session over its own carrier
// and TCP connection whose commands go to a keep-alive command handler.

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Network/DadiVor/KeepAlive/CProcessCommandHandlerKeepAlive.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kxdadivor
{
class CTcpConnection;
}

namespace DadiVorTests
{

class TestStreamCarrier;

class TestKeepAliveServer
{
public:
  static constexpr uint32_t ServerClientID = 777;

  // Shared with the sessions, which may still receive while the server goes.
  struct Behaviour
  {
    std::atomic<bool> identify{true};
    std::atomic<bool> answerPings{true};
  };

  class Session : public FakeRemoteSession
  {
  public:
    Session(std::shared_ptr<Behaviour> behaviour, uint64_t number);
    using FakeRemoteSession::SendCmd;
    void SendCmd(const kxhelper::CCommand& command, const kxdadivor::SendHandler& handler,
                 const kxdadivor::SendHandler& ackHandler, kxhelper::CarrierType carrierType) override;
    void ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType) override;
    // The buddy BCommands received (after their 24-byte buddy header).
    std::vector<kxhelper::BCommand> GetBuddyCommands() const;
    bool HasReceived(uint16_t type) const;

    boost::shared_ptr<kxdadivor::CTcpConnection> connection;
    boost::shared_ptr<TestStreamCarrier> carrier;

  private:
    std::shared_ptr<Behaviour> m_Behaviour;
    mutable std::mutex m_BuddyMutex;
    std::vector<kxhelper::BCommand> m_Buddies;
  };

  TestKeepAliveServer();
  ~TestKeepAliveServer();

  uint16_t GetPort() const;
  // Waits (bounded) for the next connection; empty when none came.
  boost::shared_ptr<Session> Accept();
  // Ends a connection from the server's side (its end-of-session handshake).
  static void Disconnect(const boost::shared_ptr<Session>& session);

  const std::shared_ptr<Behaviour> behaviour = std::make_shared<Behaviour>();

private:
  boost::asio::io_context m_Context;
  boost::asio::ip::tcp::acceptor m_Acceptor;
  std::vector<boost::shared_ptr<Session>> m_Sessions;
  uint64_t m_NextNumber = 500;
};

// A keep-alive connection as the keep-alive client makes it: an outgoing session on a test
// stream carrier over a real TCP connection, with a keep-alive command handler holding the five
// callbacks. Commands the carrier delivers run through the handler on the session's strand;
// batches go over the carrier with their handlers on the last command.
class KeepAliveClientConnection : public FakeRemoteSession
{
public:
  using Callback = kxdadivor::CProcessCommandHandlerKeepAlive::SessionCallback;

  static boost::shared_ptr<KeepAliveClientConnection>
  Connect(uint16_t port, uint64_t number, Callback onConnected, Callback onEnded, Callback onFailed,
          Callback onPingTimedOut, Callback onIdentified,
          const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory);

  explicit KeepAliveClientConnection(uint64_t number);
  ~KeepAliveClientConnection() override;

  using FakeRemoteSession::SendCmd;
  void SendCmd(const kxhelper::CCommand& command, const kxdadivor::SendHandler& handler,
               const kxdadivor::SendHandler& ackHandler, kxhelper::CarrierType carrierType) override;
  using IRemoteSession::PostCmds;
  void PostCmds(std::vector<kxhelper::CCommand>&& commands, const kxdadivor::SendHandler& handler,
                const kxdadivor::SendHandler& ackHandler, kxhelper::CarrierType carrierType) override;
  void ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType) override;
  void CarrierEnded(kxhelper::CarrierType carrierType,
                    const boost::shared_ptr<kxdadivor::CarrierDeactivationState>& state, bool endSession) override;
  void EndCarriers(bool forced) override;
  void DisconnectAndEndSession(int32_t reason) override;
  bool IsRouterCarrierEnding() const override { return m_Ended; }
  // Breaks the session's references to its carrier, connection and handler (test end).
  void Release();

  std::unique_ptr<kxdadivor::CProcessCommandHandlerKeepAlive> handler;
  boost::shared_ptr<kxdadivor::CTcpConnection> connection;
  boost::shared_ptr<TestStreamCarrier> carrier;

private:
  std::atomic<bool> m_Ended{false};
};

} // namespace DadiVorTests
