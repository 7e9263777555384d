#pragma once

// One pending attempt to make a carrier of one type that cannot be made from an existing
// connection (a UDP carrier needs hole punching first). The producer reports its result once,
// through the callback it was made with, and is stopped once. The carrier producer container of
// the remote session holds the producers and hands their results to the requesters.

#include "Core/Helper/Carrier/CarrierType.h"
#include "Core/Network/DadiVor/Carrier/CarrierActivator.h"

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <functional>
#include <mutex>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class ICarrier;
class IRemoteSession;

class CarrierProducer : private boost::noncopyable
{
public:
  struct ProductionResult
  {
    kxhelper::CarrierType type = kxhelper::CarrierType::None;
    // Empty when no carrier could be made.
    boost::shared_ptr<ICarrier> carrier;
    CarrierActivator activator;
  };
  using ResultCallback = std::function<void(const ProductionResult&)>;

  CarrierProducer(const boost::shared_ptr<IRemoteSession>& session, ResultCallback resultCallback);
  virtual ~CarrierProducer();

  // A command of the session that belongs to this production (a hole-punching answer).
  virtual void ProcessCommand(const kxhelper::CCommand& command) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;

  // Calls the result callback once; later reports call nothing. An empty activator is a
  // NoOpCarrierActivator.
  void ReportResult(kxhelper::CarrierType type, const boost::shared_ptr<ICarrier>& carrier, CarrierActivator activator);
  // Runs Stop on the first call only.
  void StopOnce();

protected:
  const boost::shared_ptr<IRemoteSession>& GetSession() const { return m_Session; }

private:
  boost::shared_ptr<IRemoteSession> m_Session;
  std::mutex m_ResultMutex;
  ResultCallback m_ResultCallback;
  std::atomic<bool> m_Stopped{false};
};

} // namespace kxdadivor
