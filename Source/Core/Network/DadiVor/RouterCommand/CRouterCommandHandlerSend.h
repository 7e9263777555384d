#pragma once

// Sends one router command of this client: cuts the BCommand into chunks (registering the
// acknowledgement callback when one is given) and hands them to SendRCmd. Every target that is
// not a server goes up to the keep-alive server too, since this client knows no routes.

#include "Core/Helper/RoutedCommand/AckWrapper.h"
#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerBase.h"

#include <chrono>
#include <cstdint>

namespace kxhelper
{
class BCommand;
}

namespace kxdadivor
{

class CRouterCommandHandlerSend : public CRouterCommandHandlerBase
{
public:
  explicit CRouterCommandHandlerSend(const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper);
  ~CRouterCommandHandlerSend() override;

  RouterCommandRoutes GetRoutes(uint32_t targetId) override;
  void HandleNoRoutes(const kxhelper::tRouterCmd& header, const std::vector<kxhelper::CCommand>& chunks,
                      const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper) override;
  void ReportDeliveryResult(const kxhelper::tRouterCmd& header, uint32_t result,
                            const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper) override;

  // With a callback the last chunk asks for an acknowledgement and a no-route answer, and the
  // callback waits in the acknowledgement map for at most timeout (then "Timeout").
  void SendRouterBCommand(uint32_t targetId, const kxhelper::BCommand& command, const kxrcmd::AckCallback& callback,
                          std::chrono::microseconds timeout);

  const boost::shared_ptr<CRouterCommandHandlerSendHelper>& GetSendHelper() const { return m_SendHelper; }

private:
  boost::shared_ptr<CRouterCommandHandlerSendHelper> m_SendHelper;
};

// The process-wide maker of send handlers; empty until InstallSendFactory.
class CRouterCommandHandlerSendFactory
{
public:
  CRouterCommandHandlerSendFactory() = default;
  CRouterCommandHandlerSendFactory(const CRouterCommandHandlerSendFactory&) = delete;
  CRouterCommandHandlerSendFactory& operator=(const CRouterCommandHandlerSendFactory&) = delete;
  virtual ~CRouterCommandHandlerSendFactory();

  virtual std::unique_ptr<CRouterCommandHandlerSend>
  Create(const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper);
};

// Puts a new factory in place, destroying the previous one.
void InstallSendFactory();
// The installed factory; empty before InstallSendFactory.
std::shared_ptr<CRouterCommandHandlerSendFactory> GetSendFactory();

} // namespace kxdadivor
