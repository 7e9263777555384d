#pragma once

// A carrier container for remote-session tests: four slots, a primary type, kept deactivation
// states and the once-only UdpToRouter trigger, without the switch protocol. A test starts and
// ends a switch by hand (BeginSwitch, EndSwitch); every change request is recorded. Thread-safe.

#include "Core/Network/DadiVor/Carrier/ICarrierContainer.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace kxdadivor
{
class IRemoteSession;
}

namespace DadiVorTests
{

class FakeCarrierContainer : public kxdadivor::ICarrierContainer
{
public:
  explicit FakeCarrierContainer(kxdadivor::IRemoteSession& session);
  ~FakeCarrierContainer() override;

  boost::shared_ptr<kxdadivor::ICarrier> GetCarrier(kxhelper::CarrierType type) const override;
  boost::shared_ptr<kxdadivor::ICarrier> SelectCarrier(kxhelper::CarrierType type) override;
  boost::shared_ptr<kxdadivor::CarrierDeactivationState>
  GetDeactivationState(kxhelper::CarrierType type) const override;
  States GetDeactivationStates() const override;
  Carriers GetCarriers() const override;
  Carriers GetActiveCarriers() const override;
  uint32_t CountUsableCarriers() const override;
  bool IsCarrierActive(kxhelper::CarrierType type) const override;
  kxhelper::CarrierType GetPrimaryCarrierType() const override { return m_Primary; }
  kxhelper::CarrierType GetPassiveCarrierType() const override;
  bool IsCarrierTypeAllowed(kxhelper::CarrierType type) const override;
  void SetForcedCarrierType(kxhelper::CarrierType type) override { m_Forced = type; }
  uint32_t GetCarrierActiveSeconds(kxhelper::CarrierType type) const override;
  boost::optional<kxdadivor::CarrierTransport> GetMainCarrierTransport(kxhelper::CarrierType) const override
  {
    return boost::none;
  }
  uint32_t GetUdpToPartnerReestablishCount() const override { return reestablishCount; }
  uint32_t GetUdpToRouterState() const override;

  void Add(const boost::shared_ptr<kxdadivor::ICarrier>& carrier) override;
  // Calls done at once: the session calls it on its strand.
  void Remove(kxhelper::CarrierType type, const boost::shared_ptr<kxdadivor::CarrierDeactivationState>& state,
              const RemovedHandler& done) override;
  void Shutdown() override { ++shutdowns; }
  void SwitchCarrier(kxhelper::CarrierType type, const DoneHandler& done) override;
  void SetPrimaryCarrier(kxhelper::CarrierType type, const DoneHandler& done) override;
  void ForceCarrier(kxhelper::CarrierType type, const DoneHandler& done,
                    const boost::shared_ptr<kxdadivor::CarrierDeactivationState>& state) override;
  void ProcessCarrierSwitch(const uint8_t* data, uint64_t length) override;
  void ProcessRemoteDeactivationState(const kxhelper::CCommand& command, kxhelper::CarrierType type) override;
  void ProcessDisconnectSwitchToUDP(bool stop) override { ++disconnectSwitches; }

  // The primary slot becomes Transitioning; EndSwitch puts the type in place and has the session
  // send what it held back, as the real container does at the end of a switch.
  void BeginSwitch() { m_Primary = kxhelper::CarrierType::Transitioning; }
  void EndSwitch(kxhelper::CarrierType type);
  // Keeps a deactivation state for the slot, as an ended carrier leaves it.
  void SetDeactivationState(const boost::shared_ptr<kxdadivor::CarrierDeactivationState>& state);
  void SetActiveSeconds(kxhelper::CarrierType type, uint32_t seconds);
  // Drops every carrier (ends the ownership cycle of sessions and carriers in tests).
  void Clear();

  std::atomic<int> shutdowns{0};
  std::atomic<int> disconnectSwitches{0};
  std::atomic<int> udpToRouterTriggers{0};
  std::atomic<uint32_t> reestablishCount{0};
  // "switch:1", "primary:1", "force:1", "remove:2", ... in call order.
  std::vector<std::string> Calls() const;
  std::vector<uint8_t> LastCarrierSwitch() const;

private:
  static size_t Slot(kxhelper::CarrierType type);
  void Record(const std::string& call);

  kxdadivor::IRemoteSession& m_Session;
  mutable std::mutex m_Mutex;
  std::array<boost::shared_ptr<kxdadivor::ICarrier>, 4> m_Carriers;
  std::array<boost::shared_ptr<kxdadivor::CarrierDeactivationState>, 4> m_States;
  std::array<uint32_t, 4> m_ActiveSeconds{};
  std::atomic<kxhelper::CarrierType> m_Primary{kxhelper::CarrierType::Router};
  std::atomic<kxhelper::CarrierType> m_Forced{kxhelper::CarrierType::None};
  std::atomic<bool> m_UdpToRouterTriggered{false};
  std::vector<std::string> m_Calls;
  std::vector<uint8_t> m_LastCarrierSwitch;
};

} // namespace DadiVorTests
