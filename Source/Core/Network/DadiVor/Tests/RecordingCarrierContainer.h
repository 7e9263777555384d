#pragma once

// A carrier container that only records, in order, the changes and switches it is asked for (the
// activators' and producers' view of it); every query answers "nothing".

#include "Core/Network/DadiVor/Carrier/ICarrierContainer.h"

#include <string>
#include <vector>

namespace DadiVorTests
{

// Records the container operations the activators call, in order.
class RecordingContainer : public kxdadivor::ICarrierContainer
{
public:
  boost::shared_ptr<kxdadivor::ICarrier> GetCarrier(kxhelper::CarrierType) const override { return {}; }
  boost::shared_ptr<kxdadivor::ICarrier> SelectCarrier(kxhelper::CarrierType) override { return {}; }
  boost::shared_ptr<kxdadivor::CarrierDeactivationState> GetDeactivationState(kxhelper::CarrierType) const override
  {
    return {};
  }
  States GetDeactivationStates() const override { return {}; }
  Carriers GetCarriers() const override { return {}; }
  Carriers GetActiveCarriers() const override { return {}; }
  uint32_t CountUsableCarriers() const override { return 0; }
  bool IsCarrierActive(kxhelper::CarrierType) const override { return false; }
  kxhelper::CarrierType GetPrimaryCarrierType() const override { return kxhelper::CarrierType::Router; }
  kxhelper::CarrierType GetPassiveCarrierType() const override { return kxhelper::CarrierType::None; }
  bool IsCarrierTypeAllowed(kxhelper::CarrierType) const override { return true; }
  void SetForcedCarrierType(kxhelper::CarrierType) override { calls.push_back("SetForcedCarrierType"); }
  uint32_t GetCarrierActiveSeconds(kxhelper::CarrierType) const override { return 0; }
  boost::optional<kxdadivor::CarrierTransport> GetMainCarrierTransport(kxhelper::CarrierType) const override
  {
    return {};
  }
  uint32_t GetUdpToPartnerReestablishCount() const override { return 0; }
  uint32_t GetUdpToRouterState() const override { return 0; }
  void Add(const boost::shared_ptr<kxdadivor::ICarrier>&) override { calls.push_back("Add"); }
  void Remove(kxhelper::CarrierType, const boost::shared_ptr<kxdadivor::CarrierDeactivationState>&,
              const RemovedHandler&) override
  {
    calls.push_back("Remove");
  }
  void Shutdown() override { calls.push_back("Shutdown"); }
  void SwitchCarrier(kxhelper::CarrierType type, const DoneHandler& done) override
  {
    calls.push_back("SwitchCarrier " + std::to_string(static_cast<int>(type)) + (done ? " done" : " no-done"));
  }
  void SetPrimaryCarrier(kxhelper::CarrierType, const DoneHandler&) override { calls.push_back("SetPrimaryCarrier"); }
  void ForceCarrier(kxhelper::CarrierType, const DoneHandler&,
                    const boost::shared_ptr<kxdadivor::CarrierDeactivationState>&) override
  {
    calls.push_back("ForceCarrier");
  }
  void ProcessCarrierSwitch(const uint8_t*, uint64_t) override { calls.push_back("ProcessCarrierSwitch"); }
  void ProcessRemoteDeactivationState(const kxhelper::CCommand&, kxhelper::CarrierType) override
  {
    calls.push_back("ProcessRemoteDeactivationState");
  }
  void ProcessDisconnectSwitchToUDP(bool stop) override
  {
    calls.push_back(std::string("ProcessDisconnectSwitchToUDP ") + (stop ? "true" : "false"));
  }

  std::vector<std::string> calls;
};

} // namespace DadiVorTests
