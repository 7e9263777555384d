#include "Core/Network/DadiVor/Udp/Creator/UdpConnectionCreatorBackend.h"

#include "Core/Network/DadiVor/Udp/Connection/IUdpConnection.h"
#include "Core/Network/DadiVor/Udp/Emerging/EmergingUdpConnection.h"

namespace kxdadivor
{

UdpConnectionCreatorBackend::UdpConnectionCreatorBackend(const boost::shared_ptr<EmergingUdpConnection>& connection,
                                                         bool roleFlag, ResultCallback resultCallback)
  : m_Connection(connection)
  , m_ResultCallback(std::move(resultCallback))
  , m_RoleFlag(roleFlag)
{
}

UdpConnectionCreatorBackend::~UdpConnectionCreatorBackend() = default;

void UdpConnectionCreatorBackend::AdoptRemoteEndpoint()
{
  m_Connection->ApplyRemoteEndpoint();
}

void UdpConnectionCreatorBackend::FinishConnection(ConnectResult result, bool prepareSwitch)
{
  m_Connection->Complete(result);
  const boost::shared_ptr<IUdpConnection> connection = m_Connection->TakeConnection();
  if (m_ResultCallback)
    m_ResultCallback(result, prepareSwitch, connection);
}

void UdpConnectionCreatorBackend::OnBackendEvent()
{
}

} // namespace kxdadivor
