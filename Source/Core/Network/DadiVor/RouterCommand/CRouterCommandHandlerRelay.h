#pragma once

// The router-command relay of one remote session: takes the CMD_ROUTERCMD chunks its process
// command handler receives, drops those of senders this session may not speak for, reassembles
// and delivers the commands addressed to this client (answering with an acknowledgement when
// asked), and passes every other chunk on: up to the keep-alive server, or, when it came down
// from there, back to its sender as a no-route answer.
//
// Runs in its session's command processing, one chunk at a time. Acknowledgement callbacks may
// fire later on any thread; they hold the session weakly and never the relay.

#include "Core/Network/DadiVor/RemoteSession/IRouterCommandHandlerRelay.h"
#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerBase.h"

#include <chrono>
#include <cstdint>

namespace kxhelper
{
class BCommand;
struct RCmdAckContent;
} // namespace kxhelper

namespace kxdadivor
{

class IProcessCommandHandler;
class IRemoteSession;
struct ReceivedRouterBCmd;

class CRouterCommandHandlerRelay : public IRouterCommandHandlerRelay, public CRouterCommandHandlerBase
{
public:
  // The sender identifier the router uses for what it says itself.
  static constexpr uint32_t RouterSenderId = 41;
  // The target that means "the client at the other end of this session".
  static constexpr uint32_t SessionPartnerTargetId = 5;
  // Acknowledgements and no-route answers sent through the send factory.
  static constexpr std::chrono::microseconds AnswerTimeout{12000000};

  explicit CRouterCommandHandlerRelay(IProcessCommandHandler& handler);
  ~CRouterCommandHandlerRelay() override;

  RouterCommandRoutes GetRoutes(uint32_t targetId) override;
  void HandleNoRoutes(const kxhelper::tRouterCmd& header, const std::vector<kxhelper::CCommand>& chunks,
                      const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper) override;
  void ReportDeliveryResult(const kxhelper::tRouterCmd& header, uint32_t result,
                            const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper) override;

  void ReceivedRouterCmd(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType,
                         const kxhelper::tRouterCmd& header) override;
  virtual bool IsSenderAccepted(uint32_t senderId);
  virtual void DeliverBCmd(const ReceivedRouterBCmd& record);
  virtual bool IsForMe(uint32_t targetId, uint32_t senderId);
  virtual uint32_t GetSecondaryClientId();
  virtual void HandleRelayRCmdNoRoutesSendNoRoute(const kxhelper::tRouterCmd& header,
                                                  const std::vector<kxhelper::CCommand>& chunks,
                                                  const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper);
  virtual void ForwardToKeepAliveChannel(const kxhelper::tRouterCmd& header,
                                         const std::vector<kxhelper::CCommand>& chunks,
                                         const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper);
  // Outgoing, and a main or secondary keep-alive connection.
  virtual bool IsOutgoingKeepAliveSession();
  virtual bool IsOtherSenderAccepted(uint32_t senderId);
  virtual boost::shared_ptr<CRouterCommandHandlerSendHelper> GetSendHelper();
  virtual bool IsAccepted(const kxhelper::tRouterCmd& header);

  // The main outgoing keep-alive connection: the only session on which the router speaks.
  bool IsMainOutgoingKeepAliveSession() const;

  // The acknowledgement (BCommand type 1, class 11) and no-route (type 2, class 11) answers.
  static kxhelper::BCommand MakeAckCommand(const kxhelper::tRouterCmd& header, const kxhelper::RCmdAckContent& content);
  static kxhelper::BCommand MakeNoRouteCommand(const kxhelper::tRouterCmd& header);

  // Chunks dropped by every relay of the process because their sender was not accepted.
  static uint64_t GetOfflineSenderDropCount();

protected:
  void ProcessRouterCmd(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType,
                        const kxhelper::tRouterCmd& header,
                        const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper);

  IProcessCommandHandler& m_Handler;
  IRemoteSession& m_Session;
};

} // namespace kxdadivor
