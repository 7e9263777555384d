#include "Core/Network/DadiVor/Udp/TransmissionControl/UdpTransmissionControl.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/CommandStream/CCommandParser.h"
#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCache.h"
#include "Core/Network/DadiVor/Udp/FlowControl/PacketFlowControlLegacy.h"
#include "Core/Network/DadiVor/Udp/FlowControl/PacketFlowControlv2.h"
#include "Core/Network/DadiVor/Udp/Heartbeat/Heartbeat.h"
#include "Core/Network/DadiVor/Udp/LossControl/PacketLossControlLegacy.h"
#include "Core/Network/DadiVor/Udp/LossControl/PacketLossControlv2.h"
#include "Core/Network/DadiVor/Connection/SendQueueItem.h"

#include <boost/make_shared.hpp>

#include <sstream>

namespace kxdadivor
{

std::unique_ptr<UdpTransmissionControl> UdpTransmissionControl::CreateLegacy(const UdpControlContext& context)
{
  return std::unique_ptr<UdpTransmissionControl>(
      new UdpTransmissionControl(boost::make_shared<PacketLossControlLegacy>(context),
                                 boost::make_shared<PacketFlowControlLegacy>(context), context));
}

std::unique_ptr<UdpTransmissionControl> UdpTransmissionControl::Create(int32_t version, IUdpConnection& connection,
                                                                       const UdpControlContext& context)
{
  if (version == 1)
  {
    kxhelper::LogF(100, L"Initializing transmission control v2");
    return std::unique_ptr<UdpTransmissionControl>(
        new UdpTransmissionControl(boost::make_shared<PacketLossControlv2>(connection, context),
                                   boost::make_shared<PacketFlowControlv2>(connection, context), context));
  }
  kxhelper::LogF(100, L"Initializing transmission control v1");
  return std::unique_ptr<UdpTransmissionControl>(
      new UdpTransmissionControl(boost::make_shared<PacketLossControl>(connection, context),
                                 boost::make_shared<PacketFlowControl>(connection, context), context));
}

UdpTransmissionControl::UdpTransmissionControl(boost::shared_ptr<PacketLossControlBase> lossControl,
                                               boost::shared_ptr<PacketFlowControlBase> flowControl,
                                               const UdpControlContext& context)
  : m_LossControl(std::move(lossControl))
  , m_FlowControl(std::move(flowControl))
  , m_Heartbeat(Heartbeat::Create(context.strand, context.timers, context.tickClock))
{
}

UdpTransmissionControl::~UdpTransmissionControl()
{
  // Loss and flow control hold each other from Start until Stop; a transmission control dropped
  // without Stop must not leave that pair (and its timers) behind.
  Stop();
}

void UdpTransmissionControl::Start()
{
  m_LossControl->Start();
  m_FlowControl->Start();
  m_FlowControl->SetLossControlAccess(m_LossControl);
  m_LossControl->SetFlowControlAccess(m_FlowControl);
}

void UdpTransmissionControl::Stop()
{
  m_LossControl->Stop();
  m_FlowControl->Stop();
  m_Heartbeat->Stop();
}

void UdpTransmissionControl::StartHeartbeat(std::function<void()> send, std::function<void()> lost,
                                            std::function<void(int32_t)> status)
{
  m_Heartbeat->Start(std::move(send), std::move(lost), std::move(status), m_HeartbeatTimeout);
}

void UdpTransmissionControl::SetSendTrigger(std::function<void()> trigger)
{
  m_FlowControl->SetSendTrigger(std::move(trigger));
}

void UdpTransmissionControl::PrepareBuffer(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  m_FlowControl->PrepareBuffer(buffer);
}

void UdpTransmissionControl::OnSend(const SendQueueItem& item)
{
  if (const boost::shared_ptr<IUdpCmdBuffer> buffer = boost::dynamic_pointer_cast<IUdpCmdBuffer>(item.Buffer))
  {
    m_FlowControl->OnSend(buffer);
  }
}

bool UdpTransmissionControl::CanSend()
{
  return m_FlowControl->CanSend();
}

boost::shared_ptr<IUdpCmdBuffer>
UdpTransmissionControl::ProcessReceivedBuffer(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  if (kxhelper::IsUdpControlCommandType(buffer->GetCommandType()))
  {
    ProcessUdpControlBuffer(buffer);
    return {};
  }
  return m_LossControl->Process(buffer);
}

boost::shared_ptr<IUdpCmdBuffer> UdpTransmissionControl::GetNextCachedCommand()
{
  return m_LossControl->GetNextCachedCommand();
}

void UdpTransmissionControl::GetSendBufferSnapshot(std::unique_ptr<CUDPSendCache>& sendCache,
                                                   PacketNumber& ackNumber) const
{
  sendCache = m_FlowControl->CopySendCache();
  ackNumber = m_LossControl->GetAckNumber();
}

void UdpTransmissionControl::ProcessUdpControlBuffer(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  kxhelper::CCommand command;
  CCommandHeader header;
  CCommandParser parser;
  const auto bytes = buffer->GetStreambuf().data();
  parser.Append(bytes.data(), bytes.size());
  const boost::system::error_code error = parser.Parse(command, header);
  if (error)
  {
    if (kxhelper::GetLogLevel() <= 70)
    {
      std::wostringstream code;
      code << error;
      kxhelper::LogF(70, L"UdpTransmissionControl::ProcessUdpControlBuffer(): Error while parsing: %1%, %2%",
                     code.str(), parser.Dump(256));
    }
    return;
  }
  ProcessUdpControlCommands(command);
}

void UdpTransmissionControl::ProcessUdpControlCommands(const kxhelper::CCommand& command)
{
  switch (command.type)
  {
  case kxhelper::CMD_UDP_HEARTBEAT:
    m_Heartbeat->ProcessHeartbeat();
    break;
  case kxhelper::CMD_UDP_RESENDPACKETS:
    m_FlowControl->HandleResendPackets(command);
    break;
  case kxhelper::CMD_UDP_ACKPACKETS:
    m_LossControl->HandleUdpAckPackets(command);
    break;
  case kxhelper::CMD_UDP_ACK2:
    m_LossControl->HandleUdpAck2(command);
    break;
  default:
    kxhelper::LogF(200, L"UdpTransmissionControl::ProcessUdpControlCommands: received unexpected ccmd of type %1%",
                   command.type);
    break;
  }
}

} // namespace kxdadivor
