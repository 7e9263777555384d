#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkConnection.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkConnectionFactory.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkContextKeys.h"
#include "Core/Helper/BCommand/BCommand.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/make_shared.hpp>
#include <boost/signals2/signal.hpp>

#include <vector>

namespace kxencrypttest
{

using namespace kxencrypt;

// A connection whose state and proved IDs the test sets.
class FakeConnection : public ISecureNetworkConnectionMappable, public boost::enable_shared_from_this<FakeConnection>
{
public:
  FakeConnection(uint32_t remoteId, uint32_t connectionId, bool server, uint32_t authentication)
    : remoteId(remoteId)
    , connectionId(connectionId)
    , server(server)
    , authentication(authentication)
  {
  }
  boost::signals2::connection RegisterReceiveCallback(const Callback& callback) override
  {
    return received.connect(callback);
  }
  void Connect(const Context&) override
  {
    ++connects;
    state = 2;
  }
  void Close() override
  {
    ++closes;
    SetState(0);
  }
  void Receive(const kxhelper::BCommand& command, const boost::shared_ptr<kxhelper::CRCmdAck>&, const Context&) override
  {
    receivedCommands.push_back(command.GetCommandType());
  }
  void Send(uint32_t, const boost::shared_ptr<IPayload>&, const AckCallback&, const Context&) override {}
  void CallWhenSettled(const std::function<void()>&) override {}
  uint32_t GetState() const override { return state; }
  bool IsServer() const override { return server; }
  bool Matches(const Context& context) const override
  {
    const uint32_t value = context.Find(ClientAuthenticationKey) ? context.Get(ClientAuthenticationKey) : 0;
    return !server && state != 0 && value == authentication;
  }
  uint64_t GetQueuedSendCount() const override { return 0; }
  kxhelper::ByteArrayTuple GetConnectionKeyMaterial() const override { return kxhelper::ByteArrayTuple(); }
  void SetStateChangedCallback(const StateChangedCallback& callback) override { changed = callback; }
  uint32_t GetRemoteID() const override { return remoteId; }
  std::vector<uint32_t> GetRemoteIDs() const override { return provedIds; }
  uint32_t GetConnectionID() const override { return connectionId; }
  void Reset() override
  {
    ++resets;
    state = 0;
  }

  void SetState(uint32_t newState)
  {
    state = newState;
    if (changed)
      changed(shared_from_this());
  }

  uint32_t remoteId;
  uint32_t connectionId;
  bool server;
  uint32_t authentication;
  uint32_t state = 1;
  std::vector<uint32_t> provedIds;
  int connects = 0;
  int closes = 0;
  int resets = 0;
  std::vector<uint8_t> receivedCommands;
  StateChangedCallback changed;
  boost::signals2::signal<void(const ReceiveCallbackData&)> received;
};

struct FakeConnectionFactory : ISecureNetworkConnectionFactory
{
  boost::shared_ptr<ISecureNetworkConnectionMappable>
  CreateServerConnection(uint32_t remoteId, uint32_t connectionId, SecureNetworkClientAuthenticationRequired) override
  {
    made.push_back(boost::make_shared<FakeConnection>(remoteId, connectionId, true, 0));
    return made.back();
  }
  boost::shared_ptr<ISecureNetworkConnectionMappable> CreateClientConnection(uint32_t remoteId, uint32_t connectionId,
                                                                             const Context& context) override
  {
    const uint32_t value = context.Find(ClientAuthenticationKey) ? context.Get(ClientAuthenticationKey) : 0;
    made.push_back(boost::make_shared<FakeConnection>(remoteId, connectionId, false, value));
    return made.back();
  }
  std::vector<boost::shared_ptr<FakeConnection>> made;
};

} // namespace kxencrypttest
