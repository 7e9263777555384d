#include "Core/Network/DadiVor/KeepAlive/CKeepAliveChannel.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <mutex>

namespace kxdadivor
{

namespace CKeepAliveChannelDetail
{

// Shared, so that a Send in flight keeps its channel while the network control replaces it.
std::mutex s_Mutex;
std::shared_ptr<CKeepAliveChannel> s_Instance;

std::shared_ptr<CKeepAliveChannel> GetInstance()
{
  const std::lock_guard<std::mutex> lock(s_Mutex);
  return s_Instance;
}

boost::system::error_code NoChannel(size_t count)
{
  kxhelper::LogF(300, L"CKeepAliveChannel::SendViaChannel(): no keep-alive channel, %1% commands dropped", count);
  return error::make_error_code(error::no_remote_session);
}

} // namespace CKeepAliveChannelDetail

CKeepAliveChannel::~CKeepAliveChannel() = default;

boost::system::error_code CKeepAliveChannel::SendViaChannel(const std::vector<kxhelper::CCommand>& commands, bool keep)
{
  const std::shared_ptr<CKeepAliveChannel> channel = CKeepAliveChannelDetail::GetInstance();
  if (!channel)
    return CKeepAliveChannelDetail::NoChannel(commands.size());
  channel->Send(commands, keep);
  return boost::system::error_code();
}

boost::system::error_code CKeepAliveChannel::SendViaChannel(std::vector<kxhelper::CCommand>&& commands, bool keep)
{
  const std::shared_ptr<CKeepAliveChannel> channel = CKeepAliveChannelDetail::GetInstance();
  if (!channel)
    return CKeepAliveChannelDetail::NoChannel(commands.size());
  channel->Send(std::move(commands), keep);
  return boost::system::error_code();
}

void CKeepAliveChannel::SetInstance(std::unique_ptr<CKeepAliveChannel> channel)
{
  std::shared_ptr<CKeepAliveChannel> previous;
  {
    const std::lock_guard<std::mutex> lock(CKeepAliveChannelDetail::s_Mutex);
    previous = std::move(CKeepAliveChannelDetail::s_Instance);
    CKeepAliveChannelDetail::s_Instance = std::move(channel);
  }
  // The earlier channel goes outside the lock: its destructor may send.
}

bool CKeepAliveChannel::HasInstance()
{
  return static_cast<bool>(CKeepAliveChannelDetail::GetInstance());
}

} // namespace kxdadivor
