#pragma once

// A UDP command buffer for tests: a fixed datagram header in front of the bytes of a plain
// command buffer, the send handlers it was given, and header fields (numbers, flags, control
// mark) kept as plain members.

#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"

#include <vector>

namespace kxdadivortest
{

class FakeUdpCmdBuffer : public kxdadivor::IUdpCmdBuffer
{
public:
  FakeUdpCmdBuffer(std::vector<unsigned char> header, const void* data, size_t length, uint32_t sizeClass = 1008)
    : m_Header(std::move(header))
    , m_Data(data, length)
    , m_SizeClass(sizeClass)
  {
  }

  kxdadivor::CmdBufferSequence Prepare(size_t n) override { return m_Data.Prepare(n); }
  kxdadivor::ConstCmdBufferSequence Data() override
  {
    return {boost::asio::const_buffer(m_Header.data(), m_Header.size()), m_Data.Data()[0]};
  }
  boost::asio::streambuf& GetStreambuf() override { return m_Data.GetStreambuf(); }
  const boost::asio::streambuf& GetStreambuf() const override { return m_Data.GetStreambuf(); }
  void Commit(size_t n) override { m_Data.Commit(n); }
  void Consume(size_t n) override { m_Data.Consume(n); }
  size_t Size() const override { return m_Header.size() + m_Data.Size(); }
  void SetTag(int32_t tag) override { m_Data.SetTag(tag); }
  int32_t GetTag() const override { return m_Data.GetTag(); }
  void SetSendHandlers(const kxdadivor::CompletionHandler& handler,
                       const kxdadivor::CompletionHandler& ackHandler) override
  {
    ++handlerSets;
    sendHandler = handler;
    sendAckHandler = ackHandler;
  }

  kxdadivor::CompletionHandler GetSendHandler() const override { return sendHandler; }
  kxdadivor::CompletionHandler GetAckHandler() const override { return sendAckHandler; }
  uint16_t GetCommandType() const override
  {
    const auto& buf = m_Data.GetStreambuf();
    if (buf.size() < 5)
    {
      return 0;
    }
    return static_cast<const unsigned char*>(buf.data().data())[2];
  }
  kxdadivor::PacketNumber GetPacketNumber() const override { return packetNumber; }
  void SetPacketNumber(kxdadivor::PacketNumber number) override { packetNumber = number; }
  kxdadivor::PacketNumber GetAckNumber() const override { return ackNumber; }
  void SetAckNumber(kxdadivor::PacketNumber number) override { ackNumber = number; }
  uint8_t GetFlags() const override { return flags; }
  void AddFlags(uint8_t bits) override { flags = static_cast<uint8_t>(flags | bits); }
  bool IsControl() const override { return control; }
  void SetControl(bool mark) override { control = mark; }
  bool NeedsGlobalId() const override { return GetCommandType() == 112; }
  void SetGlobalId(kxdadivor::PacketNumber id) override { globalId = id; }
  uint32_t GetSizeClass() const override { return m_SizeClass; }
  void Reset() override
  {
    ++resets;
    sendHandler = nullptr;
    sendAckHandler = nullptr;
    control = false;
    flags = 0;
    packetNumber = kxdadivor::PacketNumber();
    ackNumber = kxdadivor::PacketNumber();
    m_Data.Consume(m_Data.Size());
  }

  int handlerSets = 0;
  int resets = 0;
  kxdadivor::PacketNumber packetNumber;
  kxdadivor::PacketNumber ackNumber;
  kxdadivor::PacketNumber globalId;
  uint8_t flags = 0;
  bool control = false;
  kxdadivor::CompletionHandler sendHandler;
  kxdadivor::CompletionHandler sendAckHandler;

private:
  std::vector<unsigned char> m_Header;
  kxdadivor::CmdBufferImpl m_Data;
  uint32_t m_SizeClass;
};

} // namespace kxdadivortest
