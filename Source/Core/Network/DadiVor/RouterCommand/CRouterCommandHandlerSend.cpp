#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerSend.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/RoutedCommand/RouterCmd.h"
#include "Core/Helper/RoutedCommand/tRouterCmd.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"

#include <mutex>

namespace kxdadivor
{

namespace CRouterCommandHandlerSendDetail
{

struct InstalledFactory
{
  std::mutex mutex;
  std::shared_ptr<CRouterCommandHandlerSendFactory> factory;
};

InstalledFactory& TheFactory()
{
  static InstalledFactory installed;
  return installed;
}

} // namespace CRouterCommandHandlerSendDetail

CRouterCommandHandlerSend::CRouterCommandHandlerSend(
    const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper)
  : m_SendHelper(sendHelper)
{
}

CRouterCommandHandlerSend::~CRouterCommandHandlerSend() = default;

RouterCommandRoutes CRouterCommandHandlerSend::GetRoutes(uint32_t)
{
  return {};
}

void CRouterCommandHandlerSend::HandleNoRoutes(const kxhelper::tRouterCmd& header,
                                               const std::vector<kxhelper::CCommand>& chunks,
                                               const boost::shared_ptr<CRouterCommandHandlerSendHelper>&)
{
  SendToKeepAliveChannel(header, chunks);
}

void CRouterCommandHandlerSend::ReportDeliveryResult(const kxhelper::tRouterCmd&, uint32_t,
                                                     const boost::shared_ptr<CRouterCommandHandlerSendHelper>&)
{
}

void CRouterCommandHandlerSend::SendRouterBCommand(uint32_t targetId, const kxhelper::BCommand& command,
                                                   const kxrcmd::AckCallback& callback,
                                                   std::chrono::microseconds timeout)
{
  if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
    statistics->Increase(SentRouterCommandCounter, 1);
  uint32_t senderId = 0;
  uint32_t maxChunkSize = kxrcmd::RouterCmd::MaxChunkSize;
  if (const boost::shared_ptr<AsioSettings> settings = GetAsioSettings())
  {
    senderId = static_cast<uint32_t>(settings->GetClientID());
    maxChunkSize = settings->GetMaxDataPerRouterCmd();
  }
  const std::vector<kxhelper::CCommand> chunks =
      kxrcmd::RouterCmd::SerializeBCmd(command, targetId, senderId, callback,
                                       std::chrono::duration_cast<std::chrono::milliseconds>(timeout), maxChunkSize);
  SendRCmd(targetId, chunks, m_SendHelper);
}

CRouterCommandHandlerSendFactory::~CRouterCommandHandlerSendFactory() = default;

std::unique_ptr<CRouterCommandHandlerSend>
CRouterCommandHandlerSendFactory::Create(const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper)
{
  return std::make_unique<CRouterCommandHandlerSend>(sendHelper);
}

void InstallSendFactory()
{
  std::shared_ptr<CRouterCommandHandlerSendFactory> previous = std::make_shared<CRouterCommandHandlerSendFactory>();
  auto& installed = CRouterCommandHandlerSendDetail::TheFactory();
  {
    std::lock_guard<std::mutex> lock(installed.mutex);
    installed.factory.swap(previous);
  }
}

std::shared_ptr<CRouterCommandHandlerSendFactory> GetSendFactory()
{
  auto& installed = CRouterCommandHandlerSendDetail::TheFactory();
  std::lock_guard<std::mutex> lock(installed.mutex);
  return installed.factory;
}

} // namespace kxdadivor
