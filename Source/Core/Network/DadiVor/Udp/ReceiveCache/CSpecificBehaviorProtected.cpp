#include "Core/Network/DadiVor/Udp/ReceiveCache/CSpecificBehaviorProtected.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"

namespace kxdadivor
{

int CSpecificBehaviorProtected::GetPriority() const
{
  return 1;
}

void CSpecificBehaviorProtected::ExecuteCCmdSideEffects(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  const auto bytes = buffer->GetStreambuf().data();
  if (bytes.size() < HeaderSize)
  {
    kxhelper::LogF(300, L"CSpecificBehaviorProtected::ExecuteCCmdSideEffects(): length is only %1% bytes",
                   bytes.size());
    return;
  }
  const auto* data = static_cast<const unsigned char*>(bytes.data());
  if (data[0] == 0x17 && data[1] == 0x24)
  {
    buffer->Consume(HeaderSize);
  }
}

PacketNumber CSpecificBehaviorProtected::GetLocalID(const boost::shared_ptr<IUdpCmdBuffer>& buffer) const
{
  const auto bytes = buffer->GetStreambuf().data();
  if (bytes.size() < HeaderSize)
  {
    return PacketNumber::None();
  }
  return PacketNumber(kxhelper::LittleEndian::Read<uint32_t>(static_cast<const unsigned char*>(bytes.data()) + 5));
}

void CSpecificBehaviorProtected::ExecuteCachedCCmdSideEffects(const boost::shared_ptr<IUdpCmdBuffer>&)
{
}

} // namespace kxdadivor
