#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"

namespace kxdadivor
{

IUdpCmdBuffer::~IUdpCmdBuffer() = default;

void IUdpCmdBuffer::SetConnectionTag(uint16_t)
{
}

uint16_t IUdpCmdBuffer::GetConnectionTag() const
{
  return 0;
}

bool IUdpCmdBuffer::HasTag(uint16_t tag) const
{
  return GetConnectionTag() == tag;
}

} // namespace kxdadivor
