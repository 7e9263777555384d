#pragma once

// A carrier as the carrier container sees it: a slot, activation that can fail, the queries the
// container asks, a deactivation state that records what is done with it (given at once or held
// back until the test delivers it), and the ends the container asks for. Used on the session's
// strand by the container; the test reads the atomics.

#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace DadiVorTests
{

// Records how the container uses a deactivation state.
class RecordingDeactivationState : public kxdadivor::CarrierDeactivationState
{
public:
  using CarrierDeactivationState::CarrierDeactivationState;

  void DiscloseStateToCarrier(const boost::shared_ptr<kxdadivor::Carrier>& carrier) override;
  void ProcessRemoteDeactivationState(const kxhelper::CCommand& command, kxdadivor::IRemoteSession& session) override;
  void ClearState() override { ++cleared; }

  std::vector<boost::shared_ptr<kxdadivor::Carrier>> DisclosedTo() const;
  std::vector<uint16_t> RemoteCommandTypes() const;

  std::atomic<int> cleared{0};

private:
  mutable std::mutex m_Mutex;
  // Weak: carriers keep the states they give out, and two carriers may hand states to each other.
  std::vector<boost::weak_ptr<kxdadivor::Carrier>> m_DisclosedTo;
  std::vector<uint16_t> m_RemoteCommandTypes;
};

class FakeContainerCarrier : public kxdadivor::Carrier
{
public:
  static boost::shared_ptr<FakeContainerCarrier> Create(const boost::shared_ptr<kxdadivor::IRemoteSession>& session,
                                                        kxhelper::CarrierType type);
  FakeContainerCarrier(const boost::shared_ptr<kxdadivor::IRemoteSession>& session, kxhelper::CarrierType type);

  void SendRawData(const boost::shared_ptr<kxdadivor::ICmdBuffer>&, Handler) override {}
  uint32_t GetType() const override { return m_Type == kxhelper::CarrierType::Router ? Type_Tcp : Type_Udp; }
  kxdadivor::CarrierTransport GetCarrierProtocol() const override { return transport; }
  void StartRead() override {}
  bool SupportsReconnect() const override { return false; }
  kxhelper::CarrierType GetCarrierType() const override { return m_Type; }
  kxdadivor::CarrierQueueStatistics GetQueueStatistics() const override { return {}; }
  bool KeepsSessionAlive() const override { return true; }
  bool IsTransportReady() const override { return true; }

  bool Activate() override;
  bool IsEnding() const override { return ending; }
  bool IsUsable() const override { return usable; }
  bool IsEstablished() const override { return established; }
  bool CanTakeOverState() const override { return takesOverState; }
  void MarkForSwitch() override { ++markedForSwitch; }
  void StopActiveTimer() override { ++activeTimerStops; }
  uint32_t GetActiveSeconds() const override { return activeSeconds; }
  void StopCarrier(uint32_t reason) override { stopReason = static_cast<int>(reason); }
  void EndCarrier(bool endSession, const boost::shared_ptr<kxdadivor::IConnection>&) override
  {
    endedGracefully = endSession ? 1 : 0;
  }
  void CollectDeactivationState(const DeactivationCallback& callback,
                                const boost::shared_ptr<kxdadivor::IConnection>& connection) override;

  // Hands the held-back state to its callback (holdDeactivation); false when none waits.
  bool DeliverDeactivationState();
  // The states this carrier gave out, in order.
  std::vector<boost::shared_ptr<RecordingDeactivationState>> GivenStates() const;

  std::atomic<bool> activates{true};
  std::atomic<bool> ending{false};
  std::atomic<bool> usable{true};
  std::atomic<bool> established{true};
  std::atomic<bool> takesOverState{true};
  std::atomic<bool> holdDeactivation{false};
  std::atomic<uint32_t> activeSeconds{0};
  std::atomic<int> activations{0};
  std::atomic<int> markedForSwitch{0};
  std::atomic<int> activeTimerStops{0};
  std::atomic<int> stopReason{-1};
  std::atomic<int> endedGracefully{-1};
  kxdadivor::CarrierTransport transport = kxdadivor::CarrierTransport::Tcp;

protected:
  void StopTransport() override {}
  void AddSendCompletion(Handler, Handler, bool) override {}
  boost::system::error_code SendCmdHelperInternal(const CommandPtr&, Handler, Handler, bool) override { return {}; }
  void HandleAckNumber(uint32_t, uint32_t, uint16_t) override {}
  void SendCompleteQueue(bool) override { m_Sending = false; }
  void PrepareReceivedCommand(kxhelper::CCommand&, const kxdadivor::CCommandHeader&,
                              const boost::shared_ptr<kxdadivor::ICmdBuffer>&) override
  {
  }
  bool SupportsEndSessionLocally() const override { return true; }
  void FailPendingSendOperations() override {}
  bool IsSendQueueEmpty() const override { return true; }
  bool StartReconnectOutgoing(const boost::shared_ptr<kxdadivor::IConnection>&) override { return false; }
  void PrepareReconnect() override {}

private:
  const kxhelper::CarrierType m_Type;
  mutable std::mutex m_Mutex;
  std::vector<boost::shared_ptr<RecordingDeactivationState>> m_Given;
  DeactivationCallback m_Held;
  boost::shared_ptr<RecordingDeactivationState> m_HeldState;
};

} // namespace DadiVorTests
