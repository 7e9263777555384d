#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"

#include "Core/Helper/Logging/Log.h"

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

void IProcessCommandHandler::ProcessGatewayCommand(const kxhelper::CCommand&, kxhelper::CarrierType,
                                                   const boost::shared_ptr<kxhelper::CRCmdAck>&)
{
}

void IProcessCommandHandler::ProcessRoutedData(const kxhelper::CCommand&, kxhelper::CarrierType)
{
  if (kxhelper::GetLogLevel() <= 400)
    kxhelper::Log(L"IProcessCommandHandler::ProcessRoutedData() not implemented", 400);
}

void IProcessCommandHandler::CmdDataStream(const kxhelper::CCommand&, kxhelper::CarrierType)
{
  if (kxhelper::GetLogLevel() <= 400)
    kxhelper::Log(L"IProcessCommandHandler::CmdDataStream is not implemented", 400);
}

void IProcessCommandHandler::CmdDataBucketStream(const kxhelper::CCommand&, kxhelper::CarrierType)
{
}

void IProcessCommandHandler::CmdDataBucketStreamAck(const kxhelper::CCommand&, kxhelper::CarrierType)
{
  if (kxhelper::GetLogLevel() <= 400)
    kxhelper::Log(L"IProcessCommandHandler::CmdDataBucketStreamAck is not implemented", 400);
}

void IProcessCommandHandler::CmdDataDirected(const kxhelper::CCommand&, kxhelper::CarrierType)
{
  if (kxhelper::GetLogLevel() <= 400)
    kxhelper::Log(L"IProcessCommandHandler::CmdDataDirected is not implemented", 400);
}

void IProcessCommandHandler::RemoteSessionEnded(const boost::shared_ptr<ICarrier>&, bool)
{
}

void IProcessCommandHandler::CancelTimers()
{
}

} // namespace kxdadivor
