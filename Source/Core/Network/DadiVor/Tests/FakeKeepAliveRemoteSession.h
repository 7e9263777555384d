#pragma once

// The remote session of a keep-alive connection as the keep-alive session and its command
// handler see it: records every batch handed over (with its handlers, which the test completes),
// every carrier end and disconnect, and answers a settable router-carrier state.

#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"

#include <mutex>
#include <vector>

namespace DadiVorTests
{

class FakeKeepAliveRemoteSession : public FakeRemoteSession
{
public:
  struct Batch
  {
    std::vector<kxhelper::CCommand> commands;
    kxdadivor::SendHandler written;
    kxdadivor::SendHandler acknowledged;
    kxhelper::CarrierType carrierType;
  };

  explicit FakeKeepAliveRemoteSession(uint64_t number,
                                      kxdadivor::SessionType type = kxdadivor::SessionType_MainKeepAliveConnection,
                                      kxdadivor::Direction direction = kxdadivor::Dir_Outgoing);

  using IRemoteSession::PostCmds;
  void PostCmds(std::vector<kxhelper::CCommand>&& commands, const kxdadivor::SendHandler& handler,
                const kxdadivor::SendHandler& ackHandler, kxhelper::CarrierType carrierType) override;
  void DisconnectAndEndSession(int32_t reason) override;
  void EndCarriers(bool forced) override;
  bool IsRouterCarrierEnding() const override { return routerCarrierEnding; }

  std::vector<Batch> GetBatches() const;
  // The payload sizes of each batch, for batching checks.
  std::vector<std::vector<uint64_t>> GetBatchSizes() const;
  // Completes the written (and then, when asked, the acknowledgement) handler of batch i.
  void Complete(size_t batch, bool written, bool acknowledged,
                const boost::system::error_code& error = boost::system::error_code());
  std::vector<int32_t> GetDisconnectReasons() const;
  std::vector<bool> GetEndCarriersCalls() const;

  std::atomic<bool> routerCarrierEnding{false};

private:
  mutable std::mutex m_BatchMutex;
  std::vector<Batch> m_Batches;
  std::vector<int32_t> m_DisconnectReasons;
  std::vector<bool> m_EndCarriersCalls;
};

} // namespace DadiVorTests
