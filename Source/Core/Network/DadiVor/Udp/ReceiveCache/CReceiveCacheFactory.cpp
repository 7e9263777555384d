#include "Core/Network/DadiVor/Udp/ReceiveCache/CReceiveCacheFactory.h"

#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/CSpecificBehaviorDataStream.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/CSpecificBehaviorProtected.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/CTolerantReceiveCache.h"

#include <boost/make_shared.hpp>

#include <string>

namespace kxdadivor
{

namespace
{
std::wstring Dump(const IUdpCmdBuffer& buffer)
{
  static const wchar_t* const digits = L"0123456789abcdef";
  const auto bytes = buffer.GetStreambuf().data();
  const auto* data = static_cast<const unsigned char*>(bytes.data());
  const size_t count = bytes.size() < 64 ? bytes.size() : 64;
  std::wstring text;
  for (size_t i = 0; i < count; ++i)
  {
    text += digits[data[i] >> 4];
    text += digits[data[i] & 0xF];
  }
  return text;
}

void LogInvalidType(const IUdpCmdBuffer& buffer)
{
  if (kxhelper::GetLogLevel() <= 400)
  {
    kxhelper::LogF(400, L"CReceiveCacheFactory::CreateSpecificBehavior(): Invalid CCmdType %1% UDP buffer dump %2%",
                   buffer.GetCommandType(), Dump(buffer));
  }
}
} // namespace

std::pair<int, boost::shared_ptr<CUDPReceiveCache>>
CReceiveCacheFactory::CreateReceiveCache(const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                                         const boost::shared_ptr<CReceiveCacheManager>& manager)
{
  boost::shared_ptr<CUDPReceiveCache> cache;
  if ((buffer->GetFlags() & IUdpCmdBuffer::Unnumbered) != 0)
  {
    cache = boost::make_shared<CTolerantReceiveCache>(manager);
  }
  else
  {
    cache = boost::make_shared<CUDPReceiveCache>(manager);
  }
  const boost::shared_ptr<ICCmdSpecificBehavior> behavior = CreateSpecificBehavior(buffer, cache);
  cache->SetBehavior(behavior);
  if (!behavior)
  {
    cache.reset();
  }
  return {GetStreamKey(buffer), cache};
}

boost::shared_ptr<ICCmdSpecificBehavior>
CReceiveCacheFactory::CreateSpecificBehavior(const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                                             const boost::shared_ptr<CUDPReceiveCache>& cache)
{
  const uint16_t type = buffer->GetCommandType();
  if (kxhelper::IsStreamCommandType(type))
  {
    return boost::make_shared<CSpecificBehaviorDataStream>(cache);
  }
  if (type == kxhelper::CMD_UDP_PROTECTEDCCOMMAND)
  {
    return boost::make_shared<CSpecificBehaviorProtected>();
  }
  LogInvalidType(*buffer);
  return {};
}

int CReceiveCacheFactory::GetStreamKey(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  const uint16_t type = buffer->GetCommandType();
  if (kxhelper::IsStreamCommandType(type))
  {
    const auto bytes = buffer->GetStreambuf().data();
    const kxhelper::CCmdDataStream stream(static_cast<const unsigned char*>(bytes.data()), bytes.size());
    return static_cast<int>(stream.GetStreamId());
  }
  if (type == kxhelper::CMD_UDP_PROTECTEDCCOMMAND)
  {
    return -1;
  }
  LogInvalidType(*buffer);
  return 0;
}

} // namespace kxdadivor
