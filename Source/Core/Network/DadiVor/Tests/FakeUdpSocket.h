#pragma once

// A UDP socket for tests of the UDP connection: records every datagram sent (the gathered
// bytes, the buffer and the completion), keeps the one outstanding receive, and lets the test
// complete sends and deliver datagrams, the way the kernel would (the datagram is scattered over
// the receive buffer's prepared sequence). Thread-safe: the connection calls it on its strand
// while the test drives it.

#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Socket/IUdpSocket.h"

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace kxdadivortest
{

class FakeUdpSocket : public kxdadivor::IUdpSocket
{
public:
  using Bytes = std::vector<unsigned char>;

  struct Sent
  {
    Bytes datagram;
    boost::shared_ptr<kxdadivor::IUdpCmdBuffer> buffer;
    IOHandler handler;
  };

  bool IsOpen() const override
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Open;
  }
  void Connect(const boost::asio::ip::udp::endpoint& endpoint) override { m_Remote = endpoint; }
  // Cancels the outstanding receive and the sends not yet completed, as closing a socket does.
  void Shutdown(uint64_t) override
  {
    std::vector<IOHandler> aborted;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Open = false;
      aborted.push_back(std::move(m_ReceiveHandler));
      m_ReceiveHandler = nullptr;
      m_ReceiveBuffer.reset();
      for (Sent& sent : m_Sent)
      {
        aborted.push_back(std::move(sent.handler));
        sent.handler = nullptr;
      }
    }
    // As with a real socket, the aborted operations complete later, never inside the close.
    boost::asio::post(kxasyncwrapper::GetDefaultIOService(), [aborted] {
      for (const IOHandler& handler : aborted)
      {
        if (handler)
          handler(boost::asio::error::operation_aborted, 0);
      }
    });
  }
  void AsyncSend(const boost::shared_ptr<kxdadivor::IUdpCmdBuffer>& buffer, IOHandler handler) override
  {
    Sent sent;
    for (const auto& piece : buffer->Data())
    {
      const auto* data = static_cast<const unsigned char*>(piece.data());
      sent.datagram.insert(sent.datagram.end(), data, data + piece.size());
    }
    sent.buffer = buffer;
    sent.handler = std::move(handler);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Sent.push_back(std::move(sent));
  }
  void AsyncSendTo(const boost::shared_ptr<kxdadivor::IUdpCmdBuffer>& buffer, const boost::asio::ip::udp::endpoint&,
                   IOHandler handler) override
  {
    AsyncSend(buffer, std::move(handler));
  }
  void AsyncReceive(const boost::shared_ptr<kxdadivor::IUdpCmdBuffer>& buffer, IOHandler handler) override
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ReceiveBuffer = buffer;
    m_ReceiveHandler = std::move(handler);
  }
  void AsyncReceiveFrom(const boost::shared_ptr<kxdadivor::IUdpCmdBuffer>& buffer, boost::asio::ip::udp::endpoint&,
                        IOHandler handler) override
  {
    AsyncReceive(buffer, std::move(handler));
  }
  kxhelper::IPProtocol GetProtocol() const override { return kxhelper::IPProtocolIPv4; }
  boost::asio::ip::udp::endpoint& RemoteEndpoint() override { return m_Remote; }
  boost::asio::ip::udp::endpoint LocalEndpoint(boost::system::error_code&) const override { return {}; }
  boost::asio::ip::udp::socket& NativeSocket() override { return m_Native; }

  // Test side.
  bool HasReceive() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<bool>(m_ReceiveHandler);
  }
  // Completes the outstanding receive with the datagram; false when none is outstanding.
  bool Deliver(const Bytes& datagram)
  {
    boost::shared_ptr<kxdadivor::IUdpCmdBuffer> buffer;
    IOHandler handler;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      buffer.swap(m_ReceiveBuffer);
      handler.swap(m_ReceiveHandler);
    }
    if (!handler)
      return false;
    size_t offset = 0;
    for (const auto& piece : buffer->Prepare(65535))
    {
      const size_t n = std::min(piece.size(), datagram.size() - offset);
      if (n != 0)
        std::memcpy(piece.data(), datagram.data() + offset, n);
      offset += n;
    }
    handler(boost::system::error_code(), datagram.size());
    return true;
  }
  bool FailReceive(const boost::system::error_code& error)
  {
    IOHandler handler;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      handler.swap(m_ReceiveHandler);
      m_ReceiveBuffer.reset();
    }
    if (!handler)
      return false;
    handler(error, 0);
    return true;
  }
  size_t SentCount() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Sent.size();
  }
  Sent GetSent(size_t index) const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Sent.at(index);
  }
  // Runs the completion of send `index` (once).
  void CompleteSend(size_t index, const boost::system::error_code& error = {})
  {
    IOHandler handler;
    size_t bytes = 0;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      handler.swap(m_Sent.at(index).handler);
      bytes = error ? 0 : m_Sent.at(index).datagram.size();
    }
    if (handler)
      handler(error, bytes);
  }

private:
  mutable std::mutex m_Mutex;
  bool m_Open = true;
  std::vector<Sent> m_Sent;
  boost::shared_ptr<kxdadivor::IUdpCmdBuffer> m_ReceiveBuffer;
  IOHandler m_ReceiveHandler;
  boost::asio::ip::udp::endpoint m_Remote;
  boost::asio::io_context m_Io;
  boost::asio::ip::udp::socket m_Native{m_Io};
};

} // namespace kxdadivortest
