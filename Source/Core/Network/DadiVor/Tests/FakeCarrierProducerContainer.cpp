#include "Core/Network/DadiVor/Tests/FakeCarrierProducerContainer.h"

#include "Core/Helper/CCommand/CCommand.h"

namespace DadiVorTests
{

void FakeCarrierProducerContainer::RequestNewCarrier(kxhelper::CarrierType type, bool activePartner,
                                                     const RequestHandler& handler)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  // The history keeps no handler: a handler holds its session.
  m_Requests.push_back(Request{type, activePartner, RequestHandler()});
  m_Open.push_back(Request{type, activePartner, handler});
}

void FakeCarrierProducerContainer::PostCmdToCarrierProducer(const kxhelper::CCommand& command)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_CommandTypes.push_back(command.type);
}

std::vector<FakeCarrierProducerContainer::Request> FakeCarrierProducerContainer::Requests() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Requests;
}

void FakeCarrierProducerContainer::DropOpenRequests()
{
  std::vector<Request> dropped;
  std::lock_guard<std::mutex> lock(m_Mutex);
  dropped.swap(m_Open);
}

std::vector<uint16_t> FakeCarrierProducerContainer::CommandTypes() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_CommandTypes;
}

bool FakeCarrierProducerContainer::Answer(kxhelper::CarrierType type,
                                          const boost::shared_ptr<kxdadivor::ICarrier>& carrier,
                                          const Continuation& next)
{
  RequestHandler handler;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto open = m_Open.begin(); open != m_Open.end(); ++open)
      if (open->type == type)
      {
        handler = open->handler;
        m_Open.erase(open);
        break;
      }
  }
  if (!handler)
    return false;
  handler(type, carrier, next);
  return true;
}

} // namespace DadiVorTests
