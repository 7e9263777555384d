#pragma once

// A remote session's carrier producers: at most one pending producer per carrier type, each with
// the handler of the request that started it. A duplicate request is only logged; every other
// request gets its answer exactly once: the produced carrier (or none) when the producer reports,
// or no carrier at once when no producer can be made. This base makes no producers; the network
// service derives its container, makes UDP carrier producers in CreateCarrierProducer and binds
// their results to MakeResultCallback.
//
// The entries change only on the session's strand, so they need no lock. Producers report on any
// thread: a result is always posted to the strand, so it never overtakes the storing of the
// request it answers. The four entries stand for the carrier types 0 to 3; a type beyond them is
// refused with a log line.

#include "Core/Network/DadiVor/Carrier/CarrierProducer.h"
#include "Core/Network/DadiVor/Carrier/CarrierProducerContainer.h"

#include <array>
#include <memory>

namespace kxdadivor
{

class IRemoteSession;

class DefaultCarrierProducerContainer : public CarrierProducerContainer
{
public:
  static constexpr size_t EntryCount = 4;

  // The session owns the container; the container only refers to it.
  explicit DefaultCarrierProducerContainer(IRemoteSession& session);
  // Releases the entries, last first; producers are not stopped.
  ~DefaultCarrierProducerContainer() override;

  void RequestNewCarrier(kxhelper::CarrierType type, bool activePartner, const RequestHandler& handler) override;
  // Dispatches PassCmdToCarrierProducer with a copy of the command to the session's strand.
  void PostCmdToCarrierProducer(const kxhelper::CCommand& command) override;
  void StopAllProducers() override;

  // A producer's result, from any thread: posted to the session's strand. Dropped when the
  // session is gone.
  void OnCarrierProduced(const CarrierProducer::ProductionResult& result);
  // The producer of the type; when there is none, the session is first asked for a carrier of
  // that type, which normally fills the entry. Empty for a type beyond the entries.
  boost::shared_ptr<CarrierProducer> GetCarrierProducerEntry(kxhelper::CarrierType type);

  // For diagnostics and tests; on the strand.
  bool HasPendingRequest(kxhelper::CarrierType type) const;

  // The container's default factory for a session.
  static std::unique_ptr<CarrierProducerContainer> CreateDefaultCarrierProducerContainer(IRemoteSession& session);

protected:
  // Logs "CarrierContainer::CreateCarrierProducer: carrier %1% cannot be requested" and makes none.
  virtual boost::shared_ptr<CarrierProducer> CreateCarrierProducer(kxhelper::CarrierType type, bool activePartner);
  // On the strand, with the session held. Nothing here.
  virtual void PassCmdToCarrierProducer(const kxhelper::CCommand& command,
                                        const boost::shared_ptr<IRemoteSession>& session);
  // The result callback a new producer is made with: OnCarrierProduced while this container
  // lives, nothing after.
  CarrierProducer::ResultCallback MakeResultCallback();
  IRemoteSession& GetSession() const { return m_Session; }

private:
  struct Entry
  {
    boost::shared_ptr<CarrierProducer> producer;
    RequestHandler handler;
  };
  // Shared with the result callbacks: tells them whether the container still lives.
  struct Lifetime;

  // The entry of the type, null for a type beyond the entries (logged with the operation).
  Entry* FindEntry(kxhelper::CarrierType type, const wchar_t* operation);
  void HandleProductionResult(const CarrierProducer::ProductionResult& result);
  // The session, empty once it is going.
  boost::shared_ptr<IRemoteSession> LockSession() const;

  std::array<Entry, EntryCount> m_Entries;
  IRemoteSession& m_Session;
  std::shared_ptr<Lifetime> m_Lifetime;
};

} // namespace kxdadivor
