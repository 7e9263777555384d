#include "Core/Network/DadiVor/Tests/FakeKeepAliveRemoteSession.h"

#include <boost/system/error_code.hpp>

namespace DadiVorTests
{

FakeKeepAliveRemoteSession::FakeKeepAliveRemoteSession(uint64_t number, kxdadivor::SessionType type,
                                                       kxdadivor::Direction direction)
  : FakeRemoteSession(direction, type, number)
{
}

void FakeKeepAliveRemoteSession::PostCmds(std::vector<kxhelper::CCommand>&& commands,
                                          const kxdadivor::SendHandler& handler,
                                          const kxdadivor::SendHandler& ackHandler, kxhelper::CarrierType carrierType)
{
  std::lock_guard<std::mutex> lock(m_BatchMutex);
  m_Batches.push_back(Batch{std::move(commands), handler, ackHandler, carrierType});
}

void FakeKeepAliveRemoteSession::DisconnectAndEndSession(int32_t reason)
{
  std::lock_guard<std::mutex> lock(m_BatchMutex);
  m_DisconnectReasons.push_back(reason);
}

void FakeKeepAliveRemoteSession::EndCarriers(bool forced)
{
  std::lock_guard<std::mutex> lock(m_BatchMutex);
  m_EndCarriersCalls.push_back(forced);
}

std::vector<FakeKeepAliveRemoteSession::Batch> FakeKeepAliveRemoteSession::GetBatches() const
{
  std::lock_guard<std::mutex> lock(m_BatchMutex);
  return m_Batches;
}

std::vector<std::vector<uint64_t>> FakeKeepAliveRemoteSession::GetBatchSizes() const
{
  std::vector<std::vector<uint64_t>> sizes;
  for (const Batch& batch : GetBatches())
  {
    sizes.emplace_back();
    for (const kxhelper::CCommand& command : batch.commands)
      sizes.back().push_back(command.length);
  }
  return sizes;
}

void FakeKeepAliveRemoteSession::Complete(size_t batch, bool written, bool acknowledged,
                                          const boost::system::error_code& error)
{
  const Batch chosen = GetBatches().at(batch);
  if (written && chosen.written)
    chosen.written(error);
  if (acknowledged && chosen.acknowledged)
    chosen.acknowledged(error);
}

std::vector<int32_t> FakeKeepAliveRemoteSession::GetDisconnectReasons() const
{
  std::lock_guard<std::mutex> lock(m_BatchMutex);
  return m_DisconnectReasons;
}

std::vector<bool> FakeKeepAliveRemoteSession::GetEndCarriersCalls() const
{
  std::lock_guard<std::mutex> lock(m_BatchMutex);
  return m_EndCarriersCalls;
}

} // namespace DadiVorTests
