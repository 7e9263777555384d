#pragma once

// The common base of the router-command handlers (the relay of a session, the send handler of
// one outgoing router command). SendRCmd decides where a complete chunk list goes: to the
// keep-alive channel when the target is a server, otherwise to the concrete handler's no-route
// handling. Routes over other sessions (hops) are part of the interface but no handler of this
// client supplies one, so that delivery never happens.

#include "Core/Helper/RoutedCommand/RouterCmd.h"

#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <vector>

namespace kxhelper
{
class CCommand;
struct tRouterCmd;
} // namespace kxhelper

namespace kxdadivor
{

class CRouterCommandHandlerSendHelper;
class IRemoteSession;

// A way to a target over another session: the next hop and the client it stands for.
struct RouterCommandRoute
{
  boost::weak_ptr<IRemoteSession> hop;
  uint32_t destination = 0;
};
using RouterCommandRoutes = std::vector<RouterCommandRoute>;

class CRouterCommandHandlerBase : private boost::noncopyable
{
public:
  // Bits over the identifiers 0 to 12: 4, 6, 7, 9, 10, 11 and 12 are servers.
  static constexpr uint32_t ServerTargetMask = 0x1ED0;
  // The connection library's counters that router commands count.
  static constexpr uint32_t SentRouterCommandCounter = 11;
  static constexpr uint32_t ReceivedRouterCommandCounter = 13;
  static constexpr uint32_t RelayRouterCommandCounter = 14;
  static constexpr uint32_t RelayRouterCommandFailedCounter = 15;
  static constexpr uint32_t ProcessRouterCommandCounter = 16;
  static constexpr uint32_t SendRCmdAckCounter = 21;
  static constexpr uint32_t OfflineClientCounter = 34;

  virtual ~CRouterCommandHandlerBase();

  // chunks: the complete chunk list of one router command, not empty; the last chunk's header is
  // the one read. The list is copied by whatever sends it.
  virtual void SendRCmd(uint32_t targetId, const std::vector<kxhelper::CCommand>& chunks,
                        const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper);
  // A server target: the whole list goes to the keep-alive channel, true. Otherwise false.
  virtual bool SendToServer(const kxhelper::tRouterCmd& header, const std::vector<kxhelper::CCommand>& chunks);
  virtual RouterCommandRoutes GetRoutes(uint32_t targetId) = 0;
  // Adds no routes in this client.
  virtual void CollectRoutes(uint32_t targetId, RouterCommandRoutes& routes);
  virtual void HandleNoRoutes(const kxhelper::tRouterCmd& header, const std::vector<kxhelper::CCommand>& chunks,
                              const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper) = 0;
  // Reached only by the route-based delivery.
  virtual void ReportDeliveryResult(const kxhelper::tRouterCmd& header, uint32_t result,
                                    const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper) = 0;

  static bool IsServerTarget(uint32_t targetId);
  // Kept commands (types 2 and 3) survive a reconnection of the keep-alive connection; a
  // BCommand does not.
  static bool KeepFlag(const kxhelper::tRouterCmd& header);
  // The list to the keep-alive channel with the keep flag of its header.
  static void SendToKeepAliveChannel(const kxhelper::tRouterCmd& header, const std::vector<kxhelper::CCommand>& chunks);

protected:
  // The relay reassembles the commands for this client here, one state per sender.
  kxrcmd::RouterCmd m_RouterCmd;
};

} // namespace kxdadivor
