#include "Core/Network/DadiVor/Tests/FakeContainerCarrier.h"

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <boost/make_shared.hpp>

namespace DadiVorTests
{

void RecordingDeactivationState::DiscloseStateToCarrier(const boost::shared_ptr<kxdadivor::Carrier>& carrier)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_DisclosedTo.push_back(carrier);
}

void RecordingDeactivationState::ProcessRemoteDeactivationState(const kxhelper::CCommand& command,
                                                                kxdadivor::IRemoteSession&)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_RemoteCommandTypes.push_back(command.type);
}

std::vector<boost::shared_ptr<kxdadivor::Carrier>> RecordingDeactivationState::DisclosedTo() const
{
  std::vector<boost::shared_ptr<kxdadivor::Carrier>> carriers;
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (const boost::weak_ptr<kxdadivor::Carrier>& carrier : m_DisclosedTo)
    carriers.push_back(carrier.lock());
  return carriers;
}

std::vector<uint16_t> RecordingDeactivationState::RemoteCommandTypes() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_RemoteCommandTypes;
}

boost::shared_ptr<FakeContainerCarrier>
FakeContainerCarrier::Create(const boost::shared_ptr<kxdadivor::IRemoteSession>& session, kxhelper::CarrierType type)
{
  return boost::make_shared<FakeContainerCarrier>(session, type);
}

FakeContainerCarrier::FakeContainerCarrier(const boost::shared_ptr<kxdadivor::IRemoteSession>& session,
                                           kxhelper::CarrierType type)
  : Carrier(session, &session->GetStrand())
  , m_Type(type)
{
}

bool FakeContainerCarrier::Activate()
{
  ++activations;
  return activates;
}

void FakeContainerCarrier::CollectDeactivationState(const DeactivationCallback& callback,
                                                    const boost::shared_ptr<kxdadivor::IConnection>&)
{
  const auto state = boost::make_shared<RecordingDeactivationState>(m_Type);
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Given.push_back(state);
    if (holdDeactivation)
    {
      m_Held = callback;
      m_HeldState = state;
      return;
    }
  }
  callback(state);
}

bool FakeContainerCarrier::DeliverDeactivationState()
{
  DeactivationCallback callback;
  boost::shared_ptr<RecordingDeactivationState> state;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    callback.swap(m_Held);
    state.swap(m_HeldState);
  }
  if (!callback)
    return false;
  callback(state);
  return true;
}

std::vector<boost::shared_ptr<RecordingDeactivationState>> FakeContainerCarrier::GivenStates() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Given;
}

} // namespace DadiVorTests
