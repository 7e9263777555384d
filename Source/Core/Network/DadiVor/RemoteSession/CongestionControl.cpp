#include "Core/Network/DadiVor/RemoteSession/CongestionControl.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Clock/TickCount.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <boost/shared_ptr.hpp>

namespace kxdadivor
{

CongestionControl::CongestionControl(uint64_t highWaterMark, uint64_t lowWaterMark, Carrier* carrier)
  : m_HighWaterMark(highWaterMark)
  , m_LowWaterMark(lowWaterMark)
  , m_Carrier(carrier)
  , m_TickClock(&kxhelper::GetTickCountMs)
{
}

void CongestionControl::BytesToSend(uint64_t bytes)
{
  m_OutstandingBytes += bytes;
  if (m_OutstandingBytes > 20 * m_HighWaterMark)
  {
    const uint64_t now = m_TickClock();
    if (now - m_LastOverloadLog > 1000)
    {
      m_LastOverloadLog = now;
      kxhelper::LogF(200, L"CongestionControl::BytesToSend(): ClientID=%1% OutstandingBytesToSend=%2%",
                     m_Carrier->GetClientID(), m_OutstandingBytes);
    }
  }
  UpdateState();
}

void CongestionControl::BytesWereSent(uint64_t bytes)
{
  if (bytes > m_OutstandingBytes)
  {
    kxhelper::LogF(300, L"CongestionControl::BytesWereSent(): ClientID=%1% NumBytes=%2% OutstandingBytesToSend=%3%",
                   m_Carrier->GetClientID(), bytes, m_OutstandingBytes);
    m_OutstandingBytes = 0;
  }
  else
  {
    m_OutstandingBytes -= bytes;
  }
  UpdateState();
}

void CongestionControl::SetSender(const boost::weak_ptr<IRemoteSender>& sender)
{
  std::lock_guard<std::mutex> lock(m_SenderMutex);
  m_Sender = sender;
}

void CongestionControl::UpdateState()
{
  if (m_Congested && m_OutstandingBytes < m_LowWaterMark)
  {
    m_Congested = false;
    SendNotice(2);
  }
  else if (!m_Congested && m_OutstandingBytes > m_HighWaterMark)
  {
    m_Congested = true;
    SendNotice(1);
  }
}

void CongestionControl::SendNotice(uint32_t state)
{
  std::lock_guard<std::mutex> lock(m_SenderMutex);
  const boost::shared_ptr<IRemoteSender> sender = m_Sender.lock();
  if (!sender)
    return;
  kxhelper::BCommand notice(1, 9, nullptr);
  notice.AddParamUInt(100, state);
  notice.AddParamUInt(101, static_cast<uint32_t>(m_OutstandingBytes));
  notice.AddParamInt(102, static_cast<int32_t>(m_Carrier->GetClientID()));
  const kxhelper::ByteArrayTuple bytes = notice.Serialize();
  const kxhelper::CCommand command(kxhelper::CMD_CONGESTION_CONTROL, bytes.get<1>().get(), bytes.get<0>());
  sender->SendCmd(command, SendHandler(), SendHandler(), kxhelper::CarrierType::BestCarrier);
}

} // namespace kxdadivor
