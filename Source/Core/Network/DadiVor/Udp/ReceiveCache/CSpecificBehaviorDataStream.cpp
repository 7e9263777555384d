#include "Core/Network/DadiVor/Udp/ReceiveCache/CSpecificBehaviorDataStream.h"

#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/CUDPReceiveCache.h"

namespace kxdadivor
{

namespace
{
kxhelper::CCmdDataStream ReadHeader(const IUdpCmdBuffer& buffer)
{
  const auto bytes = buffer.GetStreambuf().data();
  return kxhelper::CCmdDataStream(static_cast<const unsigned char*>(bytes.data()), bytes.size());
}
} // namespace

CSpecificBehaviorDataStream::CSpecificBehaviorDataStream(const boost::weak_ptr<CUDPReceiveCache>& cache)
  : m_Cache(cache)
{
}

int CSpecificBehaviorDataStream::GetPriority() const
{
  return 0;
}

void CSpecificBehaviorDataStream::ExecuteCCmdSideEffects(const boost::shared_ptr<IUdpCmdBuffer>&)
{
}

PacketNumber CSpecificBehaviorDataStream::GetLocalID(const boost::shared_ptr<IUdpCmdBuffer>& buffer) const
{
  return PacketNumber(ReadHeader(*buffer).GetPacketId());
}

void CSpecificBehaviorDataStream::ExecuteCachedCCmdSideEffects(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  const kxhelper::CCmdDataStream stream = ReadHeader(*buffer);
  if ((stream.GetFlags() & 1) == 0)
  {
    return;
  }
  const boost::shared_ptr<CUDPReceiveCache> cache = m_Cache.lock();
  if (!cache)
  {
    return;
  }
  const PacketNumber packet(stream.GetPacketId());
  cache->DropUpTo(packet);
  cache->SetLastDelivered(packet - 1);
  kxhelper::LogF(
      100, L"CSpecificBehaviorDataStream::ExecuteCachedCCmdSideEffects(): Stream %1% Reset, till Packet %2% dropped",
      stream.GetStreamId(), packet.Value());
}

} // namespace kxdadivor
