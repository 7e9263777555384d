#pragma once

// A remote session's carriers, at most one per slot (carrier type 0-3), with the primary carrier
// that carries the session's traffic; the deactivation state of each ended carrier in its place,
// with a re-establish timer where the state allows one; the carrier switch protocol with the peer
// (CMD_CARRIER_SWITCH), local and forced moves of the primary carrier, the peer's deactivation
// state and the switch to UDP for legacy clients.
//
// Lookups, Add, Remove and the queries run on any thread under one mutex, held only for slot
// reads and writes (never while a carrier is activated, asked for its state, or a callback
// runs). The switch work runs on the session's strand; its members need no lock. The primary
// slot is an atomic that other threads read; it is `Transitioning` while the old primary carrier
// hands over its deactivation state, and every move ends it: with the new carrier, or, when the
// new carrier is gone, with the old primary (or the router carrier) and a refusal. A move whose
// old carrier does not deliver its state within the switch limit goes on without it.

#include "Core/Network/DadiVor/Carrier/ICarrierContainer.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxasyncwrapper
{
class IDeadlineTimer;
class IDeadlineTimerFactory;
} // namespace kxasyncwrapper

namespace kxdadivor
{

class Carrier;
class CarrierReestablishTimer;
class IRemoteSession;

class CarrierContainer : public ICarrierContainer
{
public:
  // The wait for the peer's answer to a switch request, and the limit of a move.
  static constexpr uint32_t SwitchTimeoutSeconds = 10;
  static constexpr int32_t SlotCount = 4;

  // Timers run on the factory's clock; without one, on the process-wide I/O service.
  explicit CarrierContainer(IRemoteSession& session,
                            boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory = {});
  ~CarrierContainer() override;

  boost::shared_ptr<ICarrier> GetCarrier(kxhelper::CarrierType type) const override;
  boost::shared_ptr<ICarrier> SelectCarrier(kxhelper::CarrierType type) override;
  boost::shared_ptr<CarrierDeactivationState> GetDeactivationState(kxhelper::CarrierType type) const override;
  States GetDeactivationStates() const override;
  Carriers GetCarriers() const override;
  Carriers GetActiveCarriers() const override;
  uint32_t CountUsableCarriers() const override;
  bool IsCarrierActive(kxhelper::CarrierType type) const override;
  kxhelper::CarrierType GetPrimaryCarrierType() const override;
  kxhelper::CarrierType GetPassiveCarrierType() const override;
  bool IsCarrierTypeAllowed(kxhelper::CarrierType type) const override;
  void SetForcedCarrierType(kxhelper::CarrierType type) override;
  uint32_t GetCarrierActiveSeconds(kxhelper::CarrierType type) const override;
  boost::optional<CarrierTransport> GetMainCarrierTransport(kxhelper::CarrierType which) const override;
  uint32_t GetUdpToPartnerReestablishCount() const override;
  uint32_t GetUdpToRouterState() const override;

  // Only carriers derived from Carrier have a slot; anything else is refused with a log line.
  void Add(const boost::shared_ptr<ICarrier>& carrier) override;
  void Remove(kxhelper::CarrierType type, const boost::shared_ptr<CarrierDeactivationState>& state,
              const RemovedHandler& done) override;
  void Shutdown() override;

  void SwitchCarrier(kxhelper::CarrierType type, const DoneHandler& done) override;
  void SetPrimaryCarrier(kxhelper::CarrierType type, const DoneHandler& done) override;
  // Dispatches the move on the session's strand; the outcome is not reported.
  void SetPrimaryCarrier(kxhelper::CarrierType type);
  void ForceCarrier(kxhelper::CarrierType type, const DoneHandler& done,
                    const boost::shared_ptr<CarrierDeactivationState>& state) override;
  void ProcessCarrierSwitch(const uint8_t* data, uint64_t length) override;
  void ProcessRemoteDeactivationState(const kxhelper::CCommand& command, kxhelper::CarrierType type) override;
  void ProcessDisconnectSwitchToUDP(bool stop) override;

  // Sends one switch message over the router carrier.
  void SendCarrierSwitch(kxhelper::CarrierType carrier, int32_t state);

private:
  struct Reestablish
  {
    std::unique_ptr<CarrierReestablishTimer> timer;
    uint32_t attempts = 0;
  };
  using CarrierPtr = boost::shared_ptr<Carrier>;
  using StatePtr = boost::shared_ptr<CarrierDeactivationState>;

  CarrierPtr GetSlot(kxhelper::CarrierType type) const;
  CarrierPtr GetSlotLocked(kxhelper::CarrierType type) const;
  void TriggerUdpToRouterLocked();
  void RemoveNow(kxhelper::CarrierType type, const StatePtr& state, const RemovedHandler& done);

  // Runs the work on the session's strand (at once when already there), holding the session.
  void Dispatch(std::function<void()> work);
  void Post(std::function<void()> work);

  // On the strand.
  void SwitchCarrierInternal(kxhelper::CarrierType type, const DoneHandler& done);
  void ProcessCarrierSwitchOnStrand(kxhelper::CarrierType carrier, int32_t state);
  void ProcessCarrierSwitchRequest(kxhelper::CarrierType type);
  void ProcessCarrierSwitchFinished(kxhelper::CarrierType type);
  void ProcessCarrierSwitchFailed();
  void CarrierSwitchTimeout(const boost::system::error_code& error, uint64_t generation);
  void CancelSwitchTimer();
  void FinishCarrierSwitch(bool ok);
  void ForceCarrierInternal(kxhelper::CarrierType type, const DoneHandler& done, const StatePtr& state);
  void ForceCarrierActivation(const DoneHandler& done, const StatePtr& state);
  void CompleteForcedMove(kxhelper::CarrierType target, const CarrierPtr& targetCarrier, const DoneHandler& done,
                          const StatePtr& state);
  void CompleteLocalMove(const CarrierPtr& newCarrier, const DoneHandler& done, const StatePtr& state);
  // Primary := Transitioning, remembering the slot it left.
  void BeginMove();
  // The primary slot a move that cannot reach its target ends on: the slot it left when that
  // still holds a carrier, else the router slot when it does, else the slot it left.
  kxhelper::CarrierType FallbackPrimary() const;
  // Whether the carrier still sits in its slot.
  bool IsInSlot(const CarrierPtr& carrier) const;
  // The guard of a move that waits for the old carrier's state: after the switch limit, the
  // action completes the move without it. Finishing a move answers whether it was still pending.
  uint64_t StartMoveGuard(std::function<void()> onTimeout, DoneHandler done);
  bool FinishMove(uint64_t move);
  // A forced move overtook the pending move: that one ends refused, and its late state is ignored.
  void AbandonPendingMove();
  void MoveTimeout(const boost::system::error_code& error, uint64_t move);

  mutable std::mutex m_Mutex;
  std::array<CarrierPtr, SlotCount> m_Carriers;
  std::array<StatePtr, SlotCount> m_DeactivationStates;
  std::array<Reestablish, SlotCount> m_Reestablish;
  std::array<uint32_t, SlotCount> m_ActiveSeconds{};
  IRemoteSession& m_Session;
  std::atomic<kxhelper::CarrierType> m_PrimaryCarrier{kxhelper::CarrierType::Router};
  std::atomic<kxhelper::CarrierType> m_ForcedCarrierType{kxhelper::CarrierType::None};
  kxhelper::CarrierType m_SwitchTarget = kxhelper::CarrierType::None;
  DoneHandler m_SwitchCallback;
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> m_TimerFactory;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_SwitchTimer;
  // Tells a stale switch-timer completion (queued before a cancel) from the current wait.
  uint64_t m_SwitchTimerGeneration = 0;
  std::atomic<bool> m_UdpToRouterTriggered{false};
  std::atomic<kxhelper::CarrierType> m_PrimaryBeforeMove{kxhelper::CarrierType::Router};
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_MoveTimer;
  uint64_t m_MoveNumber = 0;
  std::function<void()> m_PendingMove;
  DoneHandler m_PendingMoveDone;
};

// BestCarrier as PreferLossy or PrimaryCarrier; every other value unchanged.
kxhelper::CarrierType ResolveCarrierType(kxhelper::CarrierType type, bool preferLossy);

} // namespace kxdadivor
