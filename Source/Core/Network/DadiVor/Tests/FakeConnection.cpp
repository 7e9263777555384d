#include "Core/Network/DadiVor/Tests/FakeConnection.h"

#include "Core/Network/DadiVor/Carrier/ICarrier.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/PostCompletion.h"

#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

#include <algorithm>

namespace DadiVorTests
{

namespace
{
std::atomic<uint64_t> s_NextID{5000};
}

FakeConnection::FakeConnection()
  : m_ID(++s_NextID)
{
}

FakeConnection::~FakeConnection() = default;

void FakeConnection::FailWrites(const boost::system::error_code& error)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_WriteError = error;
}

std::vector<unsigned char> FakeConnection::GetWritten() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Written;
}

void FakeConnection::SendData(const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer,
                              const kxdadivor::SendCallback& callback)
{
  Write({buffer}, {callback});
}

void FakeConnection::SendData(const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer,
                              const kxdadivor::SendCallbacks& callbacks)
{
  Write({buffer}, callbacks);
}

void FakeConnection::SendData(const std::vector<boost::shared_ptr<kxdadivor::ICmdBuffer>>& buffers,
                              const kxdadivor::SendCallback& callback)
{
  if (!buffers.empty())
    Write(buffers, {callback});
}

void FakeConnection::Write(const std::vector<boost::shared_ptr<kxdadivor::ICmdBuffer>>& buffers,
                           const kxdadivor::SendCallbacks& callbacks)
{
  std::vector<unsigned char> bytes;
  for (const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer : buffers)
    for (const boost::asio::const_buffer& part : buffer->Data())
      bytes.insert(bytes.end(), static_cast<const unsigned char*>(part.data()),
                   static_cast<const unsigned char*>(part.data()) + part.size());
  boost::system::error_code error;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    error = m_WriteError;
    if (!error)
      m_Written.insert(m_Written.end(), bytes.begin(), bytes.end());
  }
  if (!error)
  {
    m_Statistics.AddBytesSent(bytes.size());
    if (const boost::shared_ptr<kxdadivor::ICarrier> peer = m_Peer.lock())
    {
      const size_t chunk = m_ChunkSize == 0 ? bytes.size() : m_ChunkSize.load();
      for (size_t at = 0; at < bytes.size(); at += chunk)
        peer->ReceiveData(
            boost::make_shared<kxdadivor::CmdBufferImpl>(bytes.data() + at, std::min(chunk, bytes.size() - at)));
    }
  }
  if (m_HoldWrites)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Held.insert(m_Held.end(), callbacks.begin(), callbacks.end());
    return;
  }
  for (const kxdadivor::SendCallback& callback : callbacks)
    kxdadivor::PostCompletion(callback, error);
}

void FakeConnection::ReleaseHeldWrites(const boost::system::error_code& error)
{
  kxdadivor::SendCallbacks held;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    held.swap(m_Held);
  }
  for (const kxdadivor::SendCallback& callback : held)
    kxdadivor::PostCompletion(callback, error);
}

void FakeConnection::Close(bool)
{
  ++closes;
}

void FakeConnection::setRemoteSession(const boost::shared_ptr<kxdadivor::ICarrier>& carrier)
{
  if (!carrier)
    ++detaches;
}

} // namespace DadiVorTests
