#pragma once

// A small stream carrier over the base, as the tests, the receive-path fuzz harness and the
// carrier benchmark need one: a send queue (urgent commands first), V2 numbering of every
// acknowledged command type with the receive position as acknowledgement number, a send cache
// released by the peer's acknowledgements, a CMD_ACK whenever a numbered command arrives while
// nothing is queued, and one write per queue to the first connection; the congestion control
// counts each write from its hand-over to its completion, as the TCP carrier does.

#include "Core/Network/DadiVor/Carrier/Carrier.h"

#include <deque>
#include <map>

namespace DadiVorTests
{

class TestStreamCarrier : public kxdadivor::Carrier
{
public:
  struct Options
  {
    // Write V2 stream headers (else V1).
    bool speakV2 = true;
    bool supportsReconnect = false;
    uint32_t type = Type_Tcp;
    kxhelper::CarrierType carrierType = kxhelper::CarrierType::Router;
    // Queued commands vanish at once (a queue that is empty after queueing).
    bool dropQueued = false;
    // A CMD_ACK goes out after this many numbered commands (when nothing else is queued).
    uint32_t ackEvery = 1;
  };

  static boost::shared_ptr<TestStreamCarrier>
  Create(const boost::shared_ptr<kxdadivor::IRemoteSession>& session, const Options& options,
         boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory = {});
  TestStreamCarrier(const boost::shared_ptr<kxdadivor::IRemoteSession>& session, const Options& options,
                    boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory);
  ~TestStreamCarrier() override;

  void SendRawData(const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer, Handler handler) override;
  uint32_t GetType() const override { return m_Options.type; }
  kxdadivor::CarrierTransport GetCarrierProtocol() const override { return kxdadivor::CarrierTransport::Tcp; }
  void StartRead() override;
  bool SupportsReconnect() const override { return m_Options.supportsReconnect; }
  kxhelper::CarrierType GetCarrierType() const override { return m_Options.carrierType; }
  kxdadivor::CarrierQueueStatistics GetQueueStatistics() const override;
  bool KeepsSessionAlive() const override { return true; }
  bool IsTransportReady() const override { return true; }

  // Runs on the carrier's strand and waits for it (tests look at strand-confined state).
  void RunOnStrand(const std::function<void()>& work);
  uint64_t GetAckNumbersHandled() const { return m_AckNumbersHandled; }
  // On the strand.
  void SetLastCmdReceived(uint32_t number) { m_LastCmdReceived = number; }
  int GetPrepareReconnectCount() const { return m_PrepareReconnects; }

protected:
  void StopTransport() override {}
  void AddSendCompletion(Handler handler, Handler ackHandler, bool withQueueBit) override;
  boost::system::error_code SendCmdHelperInternal(const CommandPtr& command, Handler handler, Handler ackHandler,
                                                  bool urgent) override;
  void HandleAckNumber(uint32_t ackNumber, uint32_t commandNumber, uint16_t commandType) override;
  void CommandNumberAccepted() override;
  void SendCompleteQueue(bool force) override;
  void PrepareReceivedCommand(kxhelper::CCommand&, const kxdadivor::CCommandHeader&,
                              const boost::shared_ptr<kxdadivor::ICmdBuffer>&) override
  {
  }
  bool SupportsEndSessionLocally() const override { return true; }
  void FailPendingSendOperations() override;
  bool IsSendQueueEmpty() const override { return m_SendQueue.empty(); }
  bool StartReconnectOutgoing(const boost::shared_ptr<kxdadivor::IConnection>&) override { return false; }
  void PrepareReconnect() override { ++m_PrepareReconnects; }

private:
  struct Entry
  {
    CommandPtr command;
    Handler handler;
    Handler ackHandler;
  };
  void WriteCompleted(const std::vector<Entry>& batch, uint64_t bytes, const boost::system::error_code& error);

  Options m_Options;
  std::deque<Entry> m_SendQueue;
  // Numbered commands the peer has not yet acknowledged, by command number.
  std::map<uint32_t, Entry> m_SendCache;
  uint64_t m_AckNumbersHandled = 0;
  int m_PrepareReconnects = 0;
  uint32_t m_Unacknowledged = 0;
};

} // namespace DadiVorTests
