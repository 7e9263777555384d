#pragma once

// The common base of the stream carriers (TCP and HTTP tunnel): the reliable delivery a byte
// stream needs when its connection can break and be replaced under a running session.
//
//   send queue (urgent, regular) -> current send queue (write in flight) -> released, or
//   send cache (numbered, V2 only) -> released by the peer's acknowledgement number.
//
// One write takes commands from one queue only (urgent first), numbers the acknowledged kinds,
// frames them with the 24-byte (V2) or 5-byte header and hands them to the derived class's
// SendRawData. A broken write drops the current send queue; its numbered commands stay in the
// send cache and go out again with their numbers after a reconnect (ResendSendCache).
//
// Every member is touched only on the carrier's strand. A SendOperation is one shared record: the
// queues, the cache and the write completion share it, the payload is copied once.

#include "Core/Network/DadiVor/Carrier/Carrier.h"

#include <deque>
#include <vector>

namespace kxdadivor
{

class TcpCarrierBase : public Carrier
{
public:
  // Bound of the send-queue bytes and of the send-cache bytes (tested with "greater than").
  static constexpr uint64_t MaxSendBytes = 25165824;
  static constexpr uint32_t SendAckTimeoutMs = 5000;
  // Largest forward distance between two command numbers that still counts as "after".
  static constexpr uint32_t AckWindow = 2147483646;

  struct SendOperation
  {
    SendOperation() = default;
    SendOperation(const SendOperation&) = delete;
    SendOperation& operator=(const SendOperation&) = delete;
    ~SendOperation();

    uint16_t Type = 0;
    uint32_t CmdNumber = 0;
    // The number was assigned. Kept apart from CmdNumber: after 2^32 commands 0 is a real number,
    // and a resent command must never be numbered again.
    bool Numbered = false;
    // The payload as written after the header (scrambled for the types the stream scrambles).
    std::vector<unsigned char> Data;
    Handler SentHandler;
    Handler AckHandler;
    uint64_t FramedSize = 0;
    bool AckNeeded = false;
    bool Written = false;
    uint32_t HeaderFlags = 0;
    uint32_t Priority = 0;
  };
  using SendOperationPtr = boost::shared_ptr<SendOperation>;
  using SendOperationQueue = std::deque<SendOperationPtr>;

  using Carrier::SendRawData;
  ~TcpCarrierBase() override;

  // Hands a prepared write to the connection: moves count commands into the current send queue
  // (MoveSendQueueToCurrentSendQueue) and gives the buffer with the callbacks to the connection.
  // False when there is nothing to write to; the queue is then left as it was.
  virtual bool SendRawData(const boost::shared_ptr<ICmdBuffer>& buffer, uint64_t count,
                           const std::vector<Handler>& callbacks) = 0;
  void SendRawData(const boost::shared_ptr<ICmdBuffer>& buffer, Handler handler) override;

  void ResendSendCache() override;
  CarrierQueueStatistics GetQueueStatistics() const override;
  bool KeepsSessionAlive() const override { return true; }
  bool IsTransportReady() const override { return true; }
  bool HasUnacknowledgedCommands() const override { return !m_SendCache.empty(); }
  virtual uint64_t GetTotalReconnectCount() const { return 0; }

  // On the strand.
  void MoveSendQueueToCurrentSendQueue(uint64_t count);
  void CopyIntoSendCacheHelper(const SendOperationPtr& operation);
  void GetPendingSendOperations(std::vector<kxhelper::CCommand>& commands, std::vector<Handler>& ackHandlers,
                                std::vector<Handler>& handlers) const;

  // Views for tests and statistics; on the strand.
  const SendOperationQueue& GetUrgentSendQueue() const { return m_UrgentSendQueue; }
  const SendOperationQueue& GetRegularSendQueue() const { return m_RegularSendQueue; }
  const SendOperationQueue& GetCurrentSendQueue() const { return m_CurrentSendQueue; }
  const SendOperationQueue& GetSendCache() const { return m_SendCache; }
  uint64_t GetSendCacheBytes() const { return m_SendCacheBytes; }
  uint64_t GetSendQueueBytes() const { return m_UrgentSendQueueBytes + m_RegularSendQueueBytes; }

protected:
  TcpCarrierBase(const boost::shared_ptr<IRemoteSession>& remoteSession, kxasyncwrapper::IStrand* strand,
                 boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory = {});

  // After a failed write (and after any write while a reconnect request waits for it to end).
  virtual void OnSendCompleted() {}
  // The derived class's own callbacks and timers when the carrier ends.
  virtual void ClearCallbacks() {}
  virtual void CancelExtraTimers() {}

  void StopTransport() override;
  void AddSendCompletion(Handler handler, Handler ackHandler, bool withQueueBit) override;
  boost::system::error_code SendCmdHelperInternal(const CommandPtr& command, Handler handler, Handler ackHandler,
                                                  bool urgent) override;
  void HandleAckNumber(uint32_t ackNumber, uint32_t commandNumber, uint16_t commandType) override;
  void HandleSendAckTimer(const boost::system::error_code& error) override;
  void CommandNumberAccepted() override;
  void SendCompleteQueue(bool onlyFirst) override;
  void PrepareReceivedCommand(kxhelper::CCommand& command, const CCommandHeader& header,
                              const boost::shared_ptr<ICmdBuffer>& buffer) override;
  boost::shared_ptr<CarrierDeactivationState> CreateDeactivationState() override;
  bool SupportsEndSessionLocally() const override { return true; }
  void FailPendingSendOperations() override;
  bool IsSendQueueEmpty() const override { return m_UrgentSendQueue.empty() && m_RegularSendQueue.empty(); }

  // Gives up the write still out on a connection the carrier no longer has (a reconnect moved
  // the session to a new one): its numbered commands stay cached for the resend, the others
  // complete with an error, and its late completion is ignored.
  void AbandonWriteInFlight();
  // Whether the commands queued may go out now through a connection that is not closing.
  bool HasLiveConnection() const;
  int64_t Now() const;

private:
  void HandleWrite(const boost::system::error_code& error, const SendOperationPtr& first, uint64_t count,
                   uint64_t write);
  void StartSendAckTimer();
  void PruneRegularSendOperations();
  bool IsRoutingSession() const;
  void QueueAck();

  SendOperationQueue m_UrgentSendQueue;
  uint64_t m_UrgentSendQueueBytes = 0;
  SendOperationQueue m_RegularSendQueue;
  uint64_t m_RegularSendQueueBytes = 0;
  SendOperationQueue m_CurrentSendQueue;
  uint64_t m_CurrentSendQueueBytes = 0;
  SendOperationQueue m_SendCache;
  uint64_t m_SendCacheBytes = 0;
  std::deque<boost::weak_ptr<SendOperation>> m_RegularSendOperations;
  // The operation SendCmdHelperInternal queued last: a batch's handlers go to it.
  boost::weak_ptr<SendOperation> m_LastQueued;
  int64_t m_LastAckSentTime = 0;
  int64_t m_LastSendTime = 0;
  int64_t m_AckTimerStartTime = 0;
  // Writes are counted; the one in flight is known by its count (0: none).
  uint64_t m_WriteCount = 0;
  uint64_t m_WriteInFlight = 0;
};

} // namespace kxdadivor
