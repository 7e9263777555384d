#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferHandle.h"

#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactory.h"

namespace kxdadivor
{

UdpCmdBufferHandle::UdpCmdBufferHandle(boost::shared_ptr<UdpCmdBufferFactory> factory,
                                       boost::shared_ptr<UdpCmdBuffer> buffer)
  : m_Factory(std::move(factory))
  , m_Buffer(std::move(buffer))
{
}

UdpCmdBufferHandle::~UdpCmdBufferHandle()
{
  if (m_Factory && m_Buffer)
  {
    m_Factory->ReturnBuffer(std::move(m_Buffer));
  }
}

CmdBufferSequence UdpCmdBufferHandle::Prepare(size_t n)
{
  return m_Buffer->Prepare(n);
}

ConstCmdBufferSequence UdpCmdBufferHandle::Data()
{
  return m_Buffer->Data();
}

boost::asio::streambuf& UdpCmdBufferHandle::GetStreambuf()
{
  return m_Buffer->GetStreambuf();
}

const boost::asio::streambuf& UdpCmdBufferHandle::GetStreambuf() const
{
  return m_Buffer->GetStreambuf();
}

void UdpCmdBufferHandle::Commit(size_t n)
{
  m_Buffer->Commit(n);
}

void UdpCmdBufferHandle::Consume(size_t n)
{
  m_Buffer->Consume(n);
}

size_t UdpCmdBufferHandle::Size() const
{
  return m_Buffer->Size();
}

void UdpCmdBufferHandle::SetTag(int32_t mark)
{
  m_Buffer->SetTag(mark);
}

int32_t UdpCmdBufferHandle::GetTag() const
{
  return m_Buffer->GetTag();
}

void UdpCmdBufferHandle::SetSendHandlers(const CompletionHandler& handler, const CompletionHandler& ackHandler)
{
  m_Buffer->SetSendHandlers(handler, ackHandler);
}

CompletionHandler UdpCmdBufferHandle::GetSendHandler() const
{
  return m_Buffer->GetSendHandler();
}

CompletionHandler UdpCmdBufferHandle::GetAckHandler() const
{
  return m_Buffer->GetAckHandler();
}

uint16_t UdpCmdBufferHandle::GetCommandType() const
{
  return m_Buffer->GetCommandType();
}

PacketNumber UdpCmdBufferHandle::GetPacketNumber() const
{
  return m_Buffer->GetPacketNumber();
}

void UdpCmdBufferHandle::SetPacketNumber(PacketNumber number)
{
  m_Buffer->SetPacketNumber(number);
}

PacketNumber UdpCmdBufferHandle::GetAckNumber() const
{
  return m_Buffer->GetAckNumber();
}

void UdpCmdBufferHandle::SetAckNumber(PacketNumber number)
{
  m_Buffer->SetAckNumber(number);
}

uint8_t UdpCmdBufferHandle::GetFlags() const
{
  return m_Buffer->GetFlags();
}

void UdpCmdBufferHandle::AddFlags(uint8_t flags)
{
  m_Buffer->AddFlags(flags);
}

bool UdpCmdBufferHandle::IsControl() const
{
  return m_Buffer->IsControl();
}

void UdpCmdBufferHandle::SetControl(bool control)
{
  m_Buffer->SetControl(control);
}

bool UdpCmdBufferHandle::NeedsGlobalId() const
{
  return m_Buffer->NeedsGlobalId();
}

void UdpCmdBufferHandle::SetGlobalId(PacketNumber id)
{
  m_Buffer->SetGlobalId(id);
}

uint32_t UdpCmdBufferHandle::GetSizeClass() const
{
  return m_Buffer->GetSizeClass();
}

void UdpCmdBufferHandle::Reset()
{
  m_Buffer->Reset();
}

void UdpCmdBufferHandle::SetConnectionTag(uint16_t tag)
{
  m_Buffer->SetConnectionTag(tag);
}

uint16_t UdpCmdBufferHandle::GetConnectionTag() const
{
  return m_Buffer->GetConnectionTag();
}

bool UdpCmdBufferHandle::HasTag(uint16_t tag) const
{
  return m_Buffer->HasTag(tag);
}

} // namespace kxdadivor
