#pragma once

// A tunnel request that records what it was asked and ends when the test says so: with a socket
// (the tunnel is up) or with a status and response headers. The completion runs on the
// process-wide I/O service, as the real client's does.

#include "Core/Network/DadiVor/HttpClient/IHttpRequest.h"

#include <boost/enable_shared_from_this.hpp>

#include <mutex>

namespace DadiVorTests
{

class FakeHttpRequest : public kxhttp::IHttpRequest, public boost::enable_shared_from_this<FakeHttpRequest>
{
public:
  void ConnectTunnel(const std::string& host, uint16_t port, const kxhttp::HttpRequestCallbacks& callbacks,
                     const std::vector<std::string>& headers) override;
  kxhttp::TunnelSocket GetTunnelSocket() override;
  std::vector<std::string> GetResponseHeader(const std::string& name) const override;
  int GetResponseCode() const override;
  int GetTransferResult() const override;
  std::pair<uint64_t, uint64_t> GetTransferSizes() const override { return {0, 0}; }
  void Cancel() override;

  void FinishWithSocket(kxhttp::TunnelSocket socket);
  void FinishWithStatus(int status, const std::vector<std::pair<std::string, std::string>>& headers = {});

  std::string Host() const;
  uint16_t Port() const;
  bool Started() const;
  bool Cancelled() const;

private:
  void Finish(int result);

  mutable std::mutex m_Mutex;
  std::string m_Host;
  uint16_t m_Port = 0;
  bool m_Started = false;
  bool m_Cancelled = false;
  kxhttp::HttpRequestCallbacks m_Callbacks;
  kxhttp::TunnelSocket m_Socket;
  int m_Status = 0;
  int m_Result = TransferResultRunning;
  std::vector<std::pair<std::string, std::string>> m_Headers;
};

} // namespace DadiVorTests
