// The TCP carrier's receive path with its send cache: the peer's bytes (any framing, acknowledgement
// numbers in headers and CMD_ACK, reconnect requests and answers) interleaved with this side's
// sends, write failures, losses of the connection and reconnects, from any starting command
// number (so numbers wrap). A second session waits under a reconnect id that requests may name.
// Everything runs on one strand the harness drains, so each input is deterministic.
//
// Input: byte 0 the peer (bit 0 long headers, bit 1 end-of-session support, bit 2 outgoing, bit 3
// writes fail), bytes 1-4 the first command number, then operations of one byte each with their
// arguments. Checks: the send cache holds consecutive numbers up to the last sent with matching
// byte counts, no completion runs twice, the carrier ends once.
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/StreamHeader.h"
#include "Core/Helper/CCommand/VectorByteSink.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/Connection/ConnectionInfo.h"
#include "Core/Network/DadiVor/Connection/ConnectionStatistics.h"
#include "Core/Network/DadiVor/Connection/IConnection.h"
#include "Core/Network/DadiVor/Fuzz/FuzzInput.h"
#include "Core/Network/DadiVor/Fuzz/FuzzRemoteSession.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"
#include "Core/Network/DadiVor/Tcp/TcpCarrier.h"

#include <boost/asio/error.hpp>
#include <boost/make_shared.hpp>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace TcpCarrierReconnectFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// A connection whose writes complete at once (with the harness's result) and go nowhere.
class Connection : public kxdadivor::IConnection
{
public:
  explicit Connection(const boost::asio::ip::address& address)
    : m_Address(address)
  {
  }
  uint32_t GetType() const override { return 1; }
  void StartRead() override {}
  void Stop() override {}
  void SendData(const boost::shared_ptr<kxdadivor::ICmdBuffer>&, const kxdadivor::SendCallback& callback) override
  {
    callback(writeError);
  }
  void SendData(const boost::shared_ptr<kxdadivor::ICmdBuffer>&, const kxdadivor::SendCallbacks& callbacks) override
  {
    for (const kxdadivor::SendCallback& callback : callbacks)
      callback(writeError);
  }
  void SendData(const std::vector<boost::shared_ptr<kxdadivor::ICmdBuffer>>&,
                const kxdadivor::SendCallback& callback) override
  {
    callback(writeError);
  }
  void Close(bool) override { closing = true; }
  bool IsClosing() const override { return closing; }
  uint64_t GetID() const override { return 1; }
  boost::asio::ip::address GetRemoteAddress() const override { return m_Address; }
  std::string GetRemoteHost() const override { return std::string(); }
  uint16_t GetPort() const override { return 5938; }
  void SetReadSize(uint64_t) override {}
  kxdadivor::IConnectionStatistics& GetStatistics() override { return m_Statistics; }
  void GetConnectionInfo(kxdadivor::ConnectionInfo&) override {}
  void setRemoteSession(const boost::shared_ptr<kxdadivor::ICarrier>&) override {}
  int GetIPVersion() const override { return 1; }

  boost::system::error_code writeError;
  bool closing = false;

private:
  boost::asio::ip::address m_Address;
  kxdadivor::ConnectionStatistics m_Statistics;
};

// The strand lives as long as the sessions: completions posted to the I/O service may still
// reach it after the input is done (it is closed then and drops them).
class Session : public kxdadivorfuzz::FuzzRemoteSession
{
public:
  using FuzzRemoteSession::FuzzRemoteSession;

  void ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType) override;
  void CarrierEnded(kxhelper::CarrierType type, const boost::shared_ptr<kxdadivor::CarrierDeactivationState>& state,
                    bool endSession) override
  {
    FuzzRemoteSession::CarrierEnded(type, state, endSession);
    if (state)
      state->ClearState();
  }
  boost::shared_ptr<kxdadivor::ICarrier> GetCarrier(kxhelper::CarrierType) const override { return carrier.lock(); }
  void EndCarriers(bool forced) override
  {
    if (const boost::shared_ptr<kxdadivor::TcpCarrier> target = carrier.lock())
      target->EndCarrier(forced, boost::shared_ptr<kxdadivor::IConnection>());
  }

  boost::weak_ptr<kxdadivor::TcpCarrier> carrier;
};

void Session::ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType)
{
  const boost::shared_ptr<kxdadivor::TcpCarrier> target = carrier.lock();
  if (!target)
    return;
  switch (command.type)
  {
  case kxhelper::CMD_ENDSESSION:
    target->CmdEndSession(command);
    break;
  case kxhelper::CMD_DISCONNECT:
    target->ReceiveCmdDisconnect(command);
    break;
  case kxhelper::CMD_KEEPALIVEBEEP:
    target->ReceiveKeepAliveBeep();
    break;
  case kxhelper::CMD_RECONNECT_TO_SESSION:
    target->ProcessReconnectToSession(command);
    break;
  case kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER:
    if (command.length > 3)
      target->ProcessReconnectToSessionAnswer(command.GetData(), command.length);
    break;
  default:
    break;
  }
}

class Carrier : public kxdadivor::TcpCarrier
{
public:
  using TcpCarrier::TcpCarrier;
  void SetFirstNumber(uint32_t number) { m_LastCmdSent = m_LastAckReceived = number; }
  void Reconnected() { ReconnectConnected(); }
  void LoseConnection()
  {
    DetachAllConnections();
    PrepareReconnect();
  }
  void CheckInvariants() const
  {
    uint64_t bytes = 0;
    const SendOperationQueue& cache = GetSendCache();
    for (size_t i = 0; i < cache.size(); ++i)
    {
      bytes += cache[i]->Data.size();
      Check(cache[i]->Numbered && cache[i]->AckNeeded);
      if (i > 0)
        Check(cache[i]->CmdNumber == static_cast<uint32_t>(cache[i - 1]->CmdNumber + 1));
    }
    Check(bytes == GetSendCacheBytes());
    // Everything cached was sent and is not yet acknowledged. (A reconnect request stores its
    // acknowledgement number unchecked; it is checked when a reconnect applies it.)
    if (!cache.empty())
      Check(static_cast<int32_t>(GetLastCmdSent() - cache.back()->CmdNumber) >= 0);
  }
};

// Counts how often each completion ran; none may run twice.
struct Completions
{
  kxdadivor::ICarrier::Handler Make()
  {
    const std::shared_ptr<std::atomic<int>> count = std::make_shared<std::atomic<int>>(0);
    return [count](const boost::system::error_code&) { Check(++*count == 1); };
  }
};

std::vector<unsigned char> Frame(uint16_t type, const std::vector<unsigned char>& payload, uint32_t number,
                                 uint32_t ack, uint32_t flags)
{
  std::vector<unsigned char> bytes;
  kxhelper::VectorByteSink sink(bytes);
  kxhelper::CCommand::PushHeaderInStreambufV2(sink, type, static_cast<uint32_t>(payload.size()), number, ack, flags);
  kxhelper::CCommand(type, payload.data(), payload.size()).WritePayloadToStreambuf(sink);
  return bytes;
}

std::atomic<uint32_t> s_Input{0};

} // namespace TcpCarrierReconnectFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace TcpCarrierReconnectFuzzerDetail;
  if (size < 5)
    return 0;
  kxdadivorfuzz::FuzzInput in(data, size);
  const uint8_t peer = in.Byte();
  const uint32_t first = in.U32();
  const uint32_t input = ++s_Input;
  // Each input its own address: the wrong-key guard is process-wide.
  const boost::asio::ip::address address = boost::asio::ip::make_address_v4(0x0A000000u | (input & 0xFFFFFF));
  const uint32_t waitingID = 90000000 + (input % 1000000);

  kxdadivorfuzz::FuzzSessionOptions options;
  options.strand = std::make_shared<kxdadivorfuzz::DrainedStrand>();
  options.allCarriersStopping = true;
  kxdadivorfuzz::DrainedStrand& strand = *options.strand;
  const auto timers = boost::make_shared<kxdadivorfuzz::IdleTimerFactory>();
  options.number = 2ull * input;
  options.direction = (peer & 4) ? kxdadivor::Dir_Outgoing : kxdadivor::Dir_Incoming;
  options.features = (peer & 1) ? 4u : 0u;
  options.supportsEndSession = (peer & 2) != 0;
  options.sessionID = {0, 0x2222};
  const auto session = boost::make_shared<Session>(options);
  const auto carrier = boost::make_shared<Carrier>(session, timers);
  session->carrier = carrier;
  auto connection = boost::make_shared<Connection>(address);
  if (peer & 8)
    connection->writeError = boost::asio::error::broken_pipe;
  carrier->AddConnection(connection, 1024);

  // The session a reconnect request may take over.
  options.number = 2ull * input + 1;
  options.direction = kxdadivor::Dir_Incoming;
  options.features = 4u;
  options.supportsEndSession = true;
  options.sessionID = {waitingID, 0x2222};
  const auto waiting = boost::make_shared<Session>(options);
  const auto waitingCarrier = boost::make_shared<Carrier>(waiting, timers);
  waiting->carrier = waitingCarrier;
  waitingCarrier->AddConnection(boost::make_shared<Connection>(address), 1024);
  kxdadivor::RemoteSessionManager::AddRemoteSession(waiting);

  strand.Drain();
  carrier->SetFirstNumber(first);
  Completions completions;
  while (!in.Empty())
  {
    const uint8_t operation = in.Byte();
    switch (operation % 8)
    {
    case 0: // This side sends.
    {
      const std::vector<unsigned char> payload(in.Byte(), operation);
      kxhelper::CCommand command((operation & 0x80) ? kxhelper::CMD_ACK : kxhelper::CMD_DATA, payload.data(),
                                 payload.size());
      if (operation & 0x40)
        command.SetSegmentFlags(command.GetSegmentFlags() | kxhelper::CCommand::SegmentQueueBit);
      carrier->SendCmd(command, completions.Make(), completions.Make());
      break;
    }
    case 1: // Raw bytes from the peer.
    {
      size_t length = 0;
      const uint8_t* bytes = in.Take(in.Byte(), length);
      carrier->ReceiveData(boost::make_shared<kxdadivor::CmdBufferImpl>(bytes, length));
      break;
    }
    case 2: // A stand-alone acknowledgement.
    {
      const std::vector<unsigned char> frame =
          Frame(kxhelper::CMD_ACK, {}, 0, in.U32(), kxhelper::StreamHeaderV2AckNumberValid);
      carrier->ReceiveData(boost::make_shared<kxdadivor::CmdBufferImpl>(frame.data(), frame.size()));
      break;
    }
    case 3: // A numbered command carrying an acknowledgement.
    {
      const uint32_t number = in.U32();
      const uint32_t ack = in.U32();
      const std::vector<unsigned char> frame = Frame(kxhelper::CMD_DATA, {1, 2, 3}, number, ack, 3);
      carrier->ReceiveData(boost::make_shared<kxdadivor::CmdBufferImpl>(frame.data(), frame.size()));
      break;
    }
    case 4: // A reconnect answer: result and acknowledgement number.
    {
      std::vector<unsigned char> payload;
      kxhelper::ByteWriter writer(payload);
      writer.Write<uint16_t>(4);
      writer.Write<uint16_t>(in.Byte());
      payload.resize(in.Byte() % 6);
      const std::vector<unsigned char> frame = Frame(kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER, payload, 0, in.U32(),
                                                     kxhelper::StreamHeaderV2AckNumberValid);
      carrier->ReceiveData(boost::make_shared<kxdadivor::CmdBufferImpl>(frame.data(), frame.size()));
      break;
    }
    case 5: // A reconnect request, for the waiting session or another one, any length.
    {
      std::vector<unsigned char> payload;
      kxhelper::ByteWriter writer(payload);
      writer.Write<uint16_t>(8);
      writer.Write<uint16_t>((operation & 0x80) ? 0x2222 : in.Byte());
      writer.Write<uint32_t>((operation & 0x40) ? waitingID : in.U32());
      payload.resize(in.Byte() % 12);
      const std::vector<unsigned char> frame =
          Frame(kxhelper::CMD_RECONNECT_TO_SESSION, payload, 0, in.U32(), kxhelper::StreamHeaderV2AckNumberValid);
      carrier->ReceiveData(boost::make_shared<kxdadivor::CmdBufferImpl>(frame.data(), frame.size()));
      break;
    }
    case 6: // The connection breaks; a new one comes up.
    {
      // As the reconnect would, without opening a real connection: the old one goes, the carrier
      // holds its queue back, the new one is attached and the request goes out.
      connection->closing = true;
      carrier->LoseConnection();
      connection = boost::make_shared<Connection>(address);
      connection->writeError = (operation & 0x80) ? boost::asio::error::broken_pipe : boost::system::error_code();
      carrier->AddConnection(connection, 1024);
      strand.Post([carrier]() { carrier->Reconnected(); });
      break;
    }
    default: // The write result changes; or this side stops.
      if (operation & 0x80)
        carrier->StopCarrier(in.Byte() % 34);
      else
        connection->writeError = (operation & 0x40) ? boost::asio::error::broken_pipe : boost::system::error_code();
      break;
    }
    strand.Drain();
    carrier->CheckInvariants();
    waitingCarrier->CheckInvariants();
    Check(session->ended <= 1 && waiting->ended <= 1);
  }

  carrier->EndCarrier(true, boost::shared_ptr<kxdadivor::IConnection>());
  waitingCarrier->EndCarrier(true, boost::shared_ptr<kxdadivor::IConnection>());
  strand.Drain();
  Check(session->ended == 1 && waiting->ended == 1);
  kxdadivor::RemoteSessionManager::RemoveRemoteSession(*waiting);
  session->carrier.reset();
  waiting->carrier.reset();
  strand.Close();
  return 0;
}
