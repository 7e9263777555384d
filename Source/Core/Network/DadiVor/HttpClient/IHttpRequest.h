#pragma once

// One request of an HTTP client (kxhttp::IHttpClient). The connection library uses the tunnel
// request: CONNECT-only to a host and port, through the client's proxy or directly, after which
// the connected socket is handed over. The full client (GET, POST) grows this interface.
//
// The results are read once the completion callback has run; before, they are empty.

#include "Core/Network/DadiVor/HttpClient/HttpRequestCallbacks.h"
#include "Core/Network/DadiVor/HttpClient/TunnelSocket.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kxhttp
{

class IHttpRequest
{
public:
  // The transfer results a request reports. Only Completed means success.
  static constexpr int TransferResultRunning = 0;
  static constexpr int TransferResultCompleted = 4;
  static constexpr int TransferResultFailed = 5;
  static constexpr int TransferResultCancelled = 6;
  static constexpr int TransferResultTimedOut = 7;

  virtual ~IHttpRequest();

  // Starts a CONNECT-only request to "<host>:<port>" (an IPv6 host comes in brackets). The
  // extra headers ("Name: value") go to the proxy with the CONNECT. The completion callback runs
  // once, on the client's I/O service, when the request ends.
  virtual void ConnectTunnel(const std::string& host, uint16_t port, const HttpRequestCallbacks& callbacks,
                             const std::vector<std::string>& headers) = 0;
  // The connected socket of a successful tunnel request, once; afterwards, and on failure, an
  // empty one.
  virtual TunnelSocket GetTunnelSocket() = 0;
  // Every value of that response header (name compared without case), in order.
  virtual std::vector<std::string> GetResponseHeader(const std::string& name) const = 0;
  // The status of the last response (the proxy's answer to the CONNECT; 0 without one).
  virtual int GetResponseCode() const = 0;
  virtual int GetTransferResult() const = 0;
  // Uploaded and downloaded bytes.
  virtual std::pair<uint64_t, uint64_t> GetTransferSizes() const = 0;
  // Any thread. A running request ends with TransferResultCancelled.
  virtual void Cancel() = 0;
};

} // namespace kxhttp
