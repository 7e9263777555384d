#pragma once

// A UDP command buffer for tests: a fixed datagram header in front of the bytes of a plain
// command buffer, and the send handlers it was given.

#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"

#include <vector>

namespace kxdadivortest
{

class FakeUdpCmdBuffer : public kxdadivor::IUdpCmdBuffer
{
public:
  FakeUdpCmdBuffer(std::vector<unsigned char> header, const void* data, size_t length)
    : m_Header(std::move(header))
    , m_Data(data, length)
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

  int handlerSets = 0;
  kxdadivor::CompletionHandler sendHandler;
  kxdadivor::CompletionHandler sendAckHandler;

private:
  std::vector<unsigned char> m_Header;
  kxdadivor::CmdBufferImpl m_Data;
};

} // namespace kxdadivortest
