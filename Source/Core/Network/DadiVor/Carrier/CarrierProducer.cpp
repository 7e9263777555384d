#include "Core/Network/DadiVor/Carrier/CarrierProducer.h"

#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

namespace kxdadivor
{

CarrierProducer::CarrierProducer(const boost::shared_ptr<IRemoteSession>& session, ResultCallback resultCallback)
  : m_Session(session)
  , m_ResultCallback(std::move(resultCallback))
{
}

CarrierProducer::~CarrierProducer() = default;

void CarrierProducer::ReportResult(kxhelper::CarrierType type, const boost::shared_ptr<ICarrier>& carrier,
                                   CarrierActivator activator)
{
  ResultCallback callback;
  {
    std::lock_guard<std::mutex> lock(m_ResultMutex);
    callback.swap(m_ResultCallback);
  }
  if (!callback)
    return;
  ProductionResult result;
  result.type = type;
  result.carrier = carrier;
  if (activator)
    result.activator = std::move(activator);
  callback(result);
}

void CarrierProducer::StopOnce()
{
  if (!m_Stopped.exchange(true))
    Stop();
}

} // namespace kxdadivor
