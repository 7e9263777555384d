#pragma once

// A numbered UDP command buffer as it travels: an 11-byte header (packet number, acknowledgement
// number, header id, flags; little endian) in front of one framed command. A socket receive
// scatters the first 11 bytes of a datagram into the header and the rest into the command area.
// Stands in for the connection library's own buffers in tests over real sockets.

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"

#include <array>

namespace kxdadivortest
{

class TestPlcCmdBuffer : public kxdadivor::IUdpCmdBuffer
{
public:
  static constexpr size_t HeaderSize = 11;

  TestPlcCmdBuffer() = default;
  // A buffer holding the framed bytes of one command.
  TestPlcCmdBuffer(const void* framed, size_t length)
    : m_Data(framed, length)
  {
  }

  kxdadivor::CmdBufferSequence Prepare(size_t n) override
  {
    kxdadivor::CmdBufferSequence sequence = m_Data.Prepare(n > HeaderSize ? n - HeaderSize : 0);
    return {boost::asio::mutable_buffer(m_Header.data(), HeaderSize), sequence[0], {}, {}};
  }
  kxdadivor::ConstCmdBufferSequence Data() override
  {
    using kxhelper::LittleEndian::Write;
    Write<uint32_t>(m_Header.data(), m_PacketNumber.Value());
    Write<uint32_t>(m_Header.data() + 4, m_AckNumber.Value());
    Write<uint16_t>(m_Header.data() + 8, 0);
    m_Header[10] = m_Flags;
    return {boost::asio::const_buffer(m_Header.data(), HeaderSize), m_Data.Data()[0], {}, {}};
  }
  boost::asio::streambuf& GetStreambuf() override { return m_Data.GetStreambuf(); }
  const boost::asio::streambuf& GetStreambuf() const override { return m_Data.GetStreambuf(); }
  // n bytes of a datagram arrived: 10 or fewer commit nothing.
  void Commit(size_t n) override
  {
    if (n <= 10)
    {
      return;
    }
    using kxhelper::LittleEndian::Read;
    m_PacketNumber = kxdadivor::PacketNumber(Read<uint32_t>(m_Header.data()));
    m_AckNumber = kxdadivor::PacketNumber(Read<uint32_t>(m_Header.data() + 4));
    m_Flags = m_Header[10];
    m_Data.Commit(n - HeaderSize);
  }
  void Consume(size_t n) override { m_Data.Consume(n); }
  size_t Size() const override { return HeaderSize + m_Data.Size(); }
  void SetTag(int32_t tag) override { m_Data.SetTag(tag); }
  int32_t GetTag() const override { return m_Data.GetTag(); }
  void SetSendHandlers(const kxdadivor::CompletionHandler& handler,
                       const kxdadivor::CompletionHandler& ackHandler) override
  {
    m_SendHandler = handler;
    m_AckHandler = ackHandler;
  }
  kxdadivor::CompletionHandler GetSendHandler() const override { return m_SendHandler; }
  kxdadivor::CompletionHandler GetAckHandler() const override { return m_AckHandler; }
  uint16_t GetCommandType() const override
  {
    const auto bytes = m_Data.GetStreambuf().data();
    return bytes.size() < 5 ? 0 : static_cast<const unsigned char*>(bytes.data())[2];
  }
  kxdadivor::PacketNumber GetPacketNumber() const override { return m_PacketNumber; }
  void SetPacketNumber(kxdadivor::PacketNumber number) override { m_PacketNumber = number; }
  kxdadivor::PacketNumber GetAckNumber() const override { return m_AckNumber; }
  void SetAckNumber(kxdadivor::PacketNumber number) override { m_AckNumber = number; }
  uint8_t GetFlags() const override { return m_Flags; }
  void AddFlags(uint8_t flags) override { m_Flags = static_cast<uint8_t>(m_Flags | flags); }
  bool IsControl() const override { return m_Control; }
  void SetControl(bool control) override { m_Control = control; }
  bool NeedsGlobalId() const override { return false; }
  void SetGlobalId(kxdadivor::PacketNumber) override {}
  uint32_t GetSizeClass() const override { return 65535; }
  void Reset() override
  {
    m_SendHandler = nullptr;
    m_AckHandler = nullptr;
    m_Control = false;
    m_Flags = 0;
    m_PacketNumber = kxdadivor::PacketNumber();
    m_AckNumber = kxdadivor::PacketNumber();
    m_Data.Consume(m_Data.Size());
  }

private:
  std::array<unsigned char, HeaderSize> m_Header{};
  kxdadivor::CmdBufferImpl m_Data;
  kxdadivor::PacketNumber m_PacketNumber;
  kxdadivor::PacketNumber m_AckNumber;
  uint8_t m_Flags = 0;
  bool m_Control = false;
  kxdadivor::CompletionHandler m_SendHandler;
  kxdadivor::CompletionHandler m_AckHandler;
};

} // namespace kxdadivortest
