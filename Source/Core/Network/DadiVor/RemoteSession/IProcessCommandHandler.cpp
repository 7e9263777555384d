#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"

namespace kxdadivor
{

IProcessCommandHandler::IProcessCommandHandler(IRemoteSession& session)
  : m_Session(session)
{
}

IProcessCommandHandler::~IProcessCommandHandler() = default;

bool IProcessCommandHandler::AcceptRemoteAddressChange(const boost::asio::ip::address&, kxhelper::CarrierType)
{
  return true;
}

void IProcessCommandHandler::NotifyConnectionTerminatedForcibly()
{
}

void IProcessCommandHandler::NotifyLastConnectionRemoved()
{
}

void IProcessCommandHandler::NotifyEndSessionReceived(kxhelper::CarrierType, uint32_t)
{
}

void IProcessCommandHandler::NotifyReconnectPossible()
{
}

void IProcessCommandHandler::NotifyReconnectAnswered(bool)
{
}

bool IProcessCommandHandler::IsReconnectAllowed()
{
  return false;
}

void IProcessCommandHandler::NotifyReconnectSucceeded()
{
}

} // namespace kxdadivor
