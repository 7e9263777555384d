#pragma once

// A small read-only HTTP page of metrics on an accepted connection: a GET of
// "/metrics/<name>.<format>" (format "html", "prtg" or "zlld", query keys "view" and "filter")
// is answered with the text of the process-wide metrics provider; "/robots.txt" is answered and
// "/favicon.ico" refused. The connection stays open between page requests; it never has a
// remote session. The page names metrics for the provider and builds no path from the request.

#include "Core/Network/DadiVor/HttpServer/CHttpConnectionBase.h"

#include <functional>
#include <string>
#include <utility>

namespace kxdadivor
{

enum MetricsConnState : uint32_t
{
  MetricsConn_ResetRequest = 0,
  MetricsConn_ReadRequest = 1,
  MetricsConn_ProcessHeader = 2,
  MetricsConn_ReadNextRequest = 3,
  MetricsConn_Close = 4,
  MetricsConn_FaviconRequest = 5,
  MetricsConn_RobotsRequest = 6,
  MetricsConn_SendMetrics = 7,
};

class CMetricsHttpConnection : public CHttpConnectionBase
{
public:
  // (name, view, filter, format) → (success, text).
  using MetricsProvider = std::function<std::pair<bool, std::string>(
      const std::string&, const std::string&, const boost::optional<std::string>&, const std::string&)>;

  static constexpr unsigned IdleTimeoutSeconds = 5;
  static constexpr unsigned SessionTimeoutSeconds = 25;
  static constexpr unsigned WritingTimeoutSeconds = 21;

  explicit CMetricsHttpConnection(std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory = {});
  ~CMetricsHttpConnection() override;

  // Installed once by the composition root (none by default: pages are then answered 500).
  static void SetMetricsProvider(MetricsProvider provider);
  static MetricsProvider GetMetricsProvider();

  // A page answer: status, content type and text.
  struct MetricsPage
  {
    uint32_t status;
    uint32_t contentType;
    std::string text;
  };
  // The answer to a metrics request target (one that ParseURI took as a page request).
  static MetricsPage BuildMetricsPage(const std::string& requestTarget);

protected:
  void HandleReadInternal(const boost::shared_ptr<ICmdBuffer>& buffer) override;
  boost::posix_time::time_duration GetTimeout() const override;
  TimeoutCallback GetTimeoutCallback() override;

private:
  bool ParseURI(const std::string& requestTarget);
  void HandleTimeOut(const boost::system::error_code& error, uint64_t seconds);
  void Answer(uint32_t statusCode, uint32_t contentType, const std::string& body, bool closing);

  uint32_t m_State = MetricsConn_ResetRequest;
  bool m_RequestHasBody = false;
};

} // namespace kxdadivor
