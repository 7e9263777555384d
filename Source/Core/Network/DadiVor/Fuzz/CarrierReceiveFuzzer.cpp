// The receive path of a carrier takes the peer's bytes as they come off a connection. The input
// is a peer (its feature bits, whether it speaks the end-of-session handshake, the session's
// direction, whether this side already stopped) and then chunks of bytes in arbitrary splits;
// the carrier cuts them into commands, checks command and acknowledgement numbers and runs the
// handshake on CMD_ENDSESSION and CMD_DISCONNECT. Everything runs on a strand the harness drains,
// so each input is deterministic. Checks: the receive position only moves by one per accepted
// command, the carrier ends at most once, and nothing crashes or leaks.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/Connection/ConnectionContainer.h"
#include "Core/Network/DadiVor/Fuzz/FuzzRemoteSession.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>

namespace CarrierReceiveFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

class Session : public kxdadivorfuzz::FuzzRemoteSession
{
public:
  using FuzzRemoteSession::FuzzRemoteSession;
  void ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType) override;

  boost::weak_ptr<kxdadivor::Carrier> carrier;
  uint64_t forwarded = 0;
};

// A carrier whose writes complete at once on the strand, with a send cache for acknowledgements.
class FuzzCarrier : public kxdadivor::Carrier
{
public:
  FuzzCarrier(const boost::shared_ptr<Session>& session)
    : Carrier(session, &session->Strand(), boost::make_shared<kxdadivorfuzz::IdleTimerFactory>())
  {
    m_ConnectionContainer = boost::make_shared<kxdadivor::ConnectionContainer>(1);
  }

  void SendRawData(const boost::shared_ptr<kxdadivor::ICmdBuffer>&, Handler) override {}
  uint32_t GetType() const override { return Type_Tcp; }
  kxdadivor::CarrierTransport GetCarrierProtocol() const override { return kxdadivor::CarrierTransport::Tcp; }
  void StartRead() override {}
  bool SupportsReconnect() const override { return false; }
  kxhelper::CarrierType GetCarrierType() const override { return kxhelper::CarrierType::Router; }
  kxdadivor::CarrierQueueStatistics GetQueueStatistics() const override
  {
    kxdadivor::CarrierQueueStatistics statistics;
    statistics.sendQueueCount = m_Queue.size();
    statistics.sendCacheCount = m_Cache.size();
    return statistics;
  }
  bool KeepsSessionAlive() const override { return true; }
  bool IsTransportReady() const override { return true; }
  uint32_t LastReceived() const { return GetLastCmdReceived(); }

protected:
  void StopTransport() override {}
  void AddSendCompletion(Handler handler, Handler ackHandler, bool) override
  {
    m_Queue.back().handler = handler;
    m_Queue.back().ackHandler = ackHandler;
  }
  boost::system::error_code SendCmdHelperInternal(const CommandPtr& command, Handler handler, Handler ackHandler,
                                                  bool) override
  {
    m_Queue.push_back(Entry{command, handler, ackHandler});
    return boost::system::error_code();
  }
  void HandleAckNumber(uint32_t ackNumber, uint32_t, uint16_t) override
  {
    while (!m_Cache.empty() && static_cast<int32_t>(ackNumber - m_Cache.begin()->first) >= 0)
    {
      if (m_Cache.begin()->second)
        m_Cache.begin()->second(boost::system::error_code());
      m_Cache.erase(m_Cache.begin());
    }
  }
  void SendCompleteQueue(bool) override
  {
    std::deque<Entry> batch;
    batch.swap(m_Queue);
    m_Sending = false;
    for (Entry& entry : batch)
    {
      if (kxhelper::IsAckedCommandType(entry.command->type))
        m_Cache[++m_LastCmdSent] = entry.ackHandler;
      if (entry.handler)
        entry.handler(boost::system::error_code());
    }
  }
  void PrepareReceivedCommand(kxhelper::CCommand&, const kxdadivor::CCommandHeader&,
                              const boost::shared_ptr<kxdadivor::ICmdBuffer>&) override
  {
  }
  bool SupportsEndSessionLocally() const override { return true; }
  void FailPendingSendOperations() override
  {
    const boost::system::error_code ending =
        kxdadivor::error::make_error_code(kxdadivor::error::remote_session_already_ending);
    for (const Entry& entry : m_Queue)
    {
      if (entry.handler)
        entry.handler(ending);
      if (entry.ackHandler)
        entry.ackHandler(ending);
    }
    m_Queue.clear();
    for (const auto& entry : m_Cache)
      if (entry.second)
        entry.second(ending);
    m_Cache.clear();
  }
  bool IsSendQueueEmpty() const override { return m_Queue.empty(); }
  bool StartReconnectOutgoing(const boost::shared_ptr<kxdadivor::IConnection>&) override { return false; }
  void PrepareReconnect() override {}

private:
  struct Entry
  {
    CommandPtr command;
    Handler handler;
    Handler ackHandler;
  };
  std::deque<Entry> m_Queue;
  std::map<uint32_t, Handler> m_Cache;
};

void Session::ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType)
{
  ++forwarded;
  const boost::shared_ptr<kxdadivor::Carrier> target = carrier.lock();
  if (!target)
    return;
  if (command.type == kxhelper::CMD_ENDSESSION)
    target->CmdEndSession(command);
  else if (command.type == kxhelper::CMD_DISCONNECT)
    target->ReceiveCmdDisconnect(command);
}

} // namespace CarrierReceiveFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace CarrierReceiveFuzzerDetail;
  if (size < 2)
    return 0;
  const uint8_t peer = data[0];
  const uint8_t reason = data[1];
  kxdadivorfuzz::FuzzSessionOptions options;
  options.direction = (peer & 8) ? kxdadivor::Dir_Outgoing : kxdadivor::Dir_Incoming;
  options.features = (peer & 1 ? 4u : 0u) | (peer & 2 ? 8u : 0u);
  options.supportsEndSession = (peer & 4) != 0;
  const boost::shared_ptr<Session> session = boost::make_shared<Session>(options);
  boost::shared_ptr<FuzzCarrier> carrier = boost::make_shared<FuzzCarrier>(session);
  session->carrier = carrier;
  if (peer & 0x10)
    carrier->StopCarrier(reason);
  session->Strand().Drain();

  // Chunks: a length byte, then that many bytes (the rest when fewer are left).
  size_t at = 2;
  uint32_t position = carrier->LastReceived();
  uint64_t forwarded = session->forwarded;
  while (at < size)
  {
    const size_t length = std::min<size_t>(data[at] == 0 ? 1 : data[at], size - at - 1);
    ++at;
    if (length == 0)
      break;
    carrier->ReceiveData(boost::make_shared<kxdadivor::CmdBufferImpl>(data + at, length));
    at += length;
    session->Strand().Drain();
    // The position moves only with accepted commands, by one each at most.
    const uint32_t now = carrier->LastReceived();
    Check(now - position <= session->forwarded - forwarded);
    position = now;
    forwarded = session->forwarded;
    Check(session->ended <= 1);
  }
  carrier->EndCarrier(true, boost::shared_ptr<kxdadivor::IConnection>());
  session->Strand().Drain();
  Check(session->ended == 1);
  session->carrier.reset();
  session->Strand().Close();
  return 0;
}
