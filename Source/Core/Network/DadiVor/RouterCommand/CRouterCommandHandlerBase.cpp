#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerBase.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/RoutedCommand/tRouterCmd.h"
#include "Core/Network/DadiVor/ReceivedPayloadSize.h"
#include "Core/Network/DadiVor/KeepAlive/CKeepAliveChannel.h"

namespace kxdadivor
{

CRouterCommandHandlerBase::~CRouterCommandHandlerBase() = default;

bool CRouterCommandHandlerBase::IsServerTarget(uint32_t targetId)
{
  return targetId <= 12 && ((ServerTargetMask >> targetId) & 1u) != 0;
}

bool CRouterCommandHandlerBase::KeepFlag(const kxhelper::tRouterCmd& header)
{
  return header.CommandType == kxhelper::tRouterCmd::ContentCCommand ||
         header.CommandType == kxhelper::tRouterCmd::ContentCCommands;
}

void CRouterCommandHandlerBase::SendToKeepAliveChannel(const kxhelper::tRouterCmd& header,
                                                       const std::vector<kxhelper::CCommand>& chunks)
{
  CKeepAliveChannel::SendViaChannel(chunks, KeepFlag(header));
}

void CRouterCommandHandlerBase::SendRCmd(uint32_t targetId, const std::vector<kxhelper::CCommand>& chunks,
                                         const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper)
{
  if (chunks.empty() || ReceivedPayloadSize(chunks.back()) < kxhelper::tRouterCmd::Size)
    return;
  const kxhelper::tRouterCmd header = kxhelper::tRouterCmd::Read(chunks.back().GetData());
  if (SendToServer(header, chunks))
    return;
  const RouterCommandRoutes routes = GetRoutes(targetId);
  // No handler of this client supplies a route.
  if (routes.empty())
    HandleNoRoutes(header, chunks, sendHelper);
}

bool CRouterCommandHandlerBase::SendToServer(const kxhelper::tRouterCmd& header,
                                             const std::vector<kxhelper::CCommand>& chunks)
{
  if (!IsServerTarget(header.TargetID))
    return false;
  SendToKeepAliveChannel(header, chunks);
  return true;
}

void CRouterCommandHandlerBase::CollectRoutes(uint32_t, RouterCommandRoutes&)
{
}

} // namespace kxdadivor
