#include "Core/Network/DadiVor/RouterCommand/CKeepAliveChannel.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <mutex>
#include <utility>

namespace kxdadivor
{

namespace CKeepAliveChannelDetail
{

struct Installed
{
  std::mutex mutex;
  std::shared_ptr<CKeepAliveChannel> channel;
};

Installed& TheInstalled()
{
  static Installed installed;
  return installed;
}

void LogDropped(size_t count)
{
  kxhelper::LogF(300, L"CKeepAliveChannel::SendViaChannel(): No KeepAliveChannel, %1% commands dropped", count);
}

} // namespace CKeepAliveChannelDetail

CKeepAliveChannel::~CKeepAliveChannel() = default;

void CKeepAliveChannel::Install(std::unique_ptr<CKeepAliveChannel> channel)
{
  std::shared_ptr<CKeepAliveChannel> previous(std::move(channel));
  auto& installed = CKeepAliveChannelDetail::TheInstalled();
  {
    std::lock_guard<std::mutex> lock(installed.mutex);
    installed.channel.swap(previous);
  }
  // A sender still holding the old channel finishes its call first.
}

std::shared_ptr<CKeepAliveChannel> CKeepAliveChannel::GetInstalled()
{
  auto& installed = CKeepAliveChannelDetail::TheInstalled();
  std::lock_guard<std::mutex> lock(installed.mutex);
  return installed.channel;
}

void CKeepAliveChannel::SendViaChannel(const std::vector<kxhelper::CCommand>& commands, bool keep)
{
  if (const std::shared_ptr<CKeepAliveChannel> channel = GetInstalled())
    channel->Send(commands, keep);
  else
    CKeepAliveChannelDetail::LogDropped(commands.size());
}

void CKeepAliveChannel::SendViaChannel(std::vector<kxhelper::CCommand>&& commands, bool keep)
{
  if (const std::shared_ptr<CKeepAliveChannel> channel = GetInstalled())
    channel->Send(std::move(commands), keep);
  else
    CKeepAliveChannelDetail::LogDropped(commands.size());
}

} // namespace kxdadivor
