#pragma once

// Carrier producers for remote-session tests: requests wait until the test answers them
// (Answer), received commands and stops are recorded. Thread-safe.

#include "Core/Network/DadiVor/Carrier/CarrierProducerContainer.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace DadiVorTests
{

class FakeCarrierProducerContainer : public kxdadivor::CarrierProducerContainer
{
public:
  struct Request
  {
    kxhelper::CarrierType type;
    bool activePartner;
    RequestHandler handler;
  };

  void RequestNewCarrier(kxhelper::CarrierType type, bool activePartner, const RequestHandler& handler) override;
  void PostCmdToCarrierProducer(const kxhelper::CCommand& command) override;
  void StopAllProducers() override { ++stops; }

  std::vector<Request> Requests() const;
  std::vector<uint16_t> CommandTypes() const;
  // Answers the oldest open request of the type with the carrier (may be empty) and continuation.
  bool Answer(kxhelper::CarrierType type, const boost::shared_ptr<kxdadivor::ICarrier>& carrier,
              const Continuation& next);

  // Forgets the requests not answered (their handlers hold the session).
  void DropOpenRequests();

  std::atomic<int> stops{0};

private:
  mutable std::mutex m_Mutex;
  std::vector<Request> m_Requests;
  std::vector<Request> m_Open;
  std::vector<uint16_t> m_CommandTypes;
};

} // namespace DadiVorTests
