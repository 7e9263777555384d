#include "Core/Network/DadiVor/Tests/FakeHttpRequest.h"

#include "Core/Helper/AsyncWrapper/DefaultIOService.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

namespace DadiVorTests
{

void FakeHttpRequest::ConnectTunnel(const std::string& host, uint16_t port,
                                    const kxhttp::HttpRequestCallbacks& callbacks, const std::vector<std::string>&)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Host = host;
  m_Port = port;
  m_Callbacks = callbacks;
  m_Started = true;
}

kxhttp::TunnelSocket FakeHttpRequest::GetTunnelSocket()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return std::move(m_Socket);
}

std::vector<std::string> FakeHttpRequest::GetResponseHeader(const std::string& name) const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  std::vector<std::string> values;
  for (const auto& header : m_Headers)
    if (boost::algorithm::iequals(header.first, name))
      values.push_back(header.second);
  return values;
}

int FakeHttpRequest::GetResponseCode() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Status;
}

int FakeHttpRequest::GetTransferResult() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Result;
}

void FakeHttpRequest::Cancel()
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Cancelled = true;
  }
  Finish(TransferResultCancelled);
}

void FakeHttpRequest::FinishWithSocket(kxhttp::TunnelSocket socket)
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Socket = std::move(socket);
    m_Status = 200;
  }
  Finish(TransferResultCompleted);
}

void FakeHttpRequest::FinishWithStatus(int status, const std::vector<std::pair<std::string, std::string>>& headers)
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Status = status;
    m_Headers = headers;
  }
  Finish(TransferResultFailed);
}

void FakeHttpRequest::Finish(int result)
{
  kxhttp::HttpRequestCallbacks::TransferFinishedCallback finished;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Result != TransferResultRunning || !m_Started)
      return;
    m_Result = result;
    finished = m_Callbacks.TransferFinished;
  }
  if (!finished)
    return;
  const boost::shared_ptr<FakeHttpRequest> self = shared_from_this();
  boost::asio::post(kxasyncwrapper::GetDefaultIOService(), [self, finished, result] {
    bool flag = false;
    finished(result == TransferResultCompleted, flag, boost::none);
  });
}

std::string FakeHttpRequest::Host() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Host;
}

uint16_t FakeHttpRequest::Port() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Port;
}

bool FakeHttpRequest::Started() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Started;
}

bool FakeHttpRequest::Cancelled() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Cancelled;
}

} // namespace DadiVorTests
