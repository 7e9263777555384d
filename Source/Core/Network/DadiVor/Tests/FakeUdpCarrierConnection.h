#pragma once

// A UDP connection as a UDP carrier sees it: a connection in its container (IConnection) that is
// also a UDP connection. Writes are recorded and wait until the test completes them; single
// buffers (urgent commands) complete at once with success. What it reports as sent without
// acknowledgement is the test's list. Thread-safe where the carrier's strand and the test meet.

#include "Core/Network/DadiVor/Connection/ConnectionStatistics.h"
#include "Core/Network/DadiVor/Connection/IConnection.h"
#include "Core/Network/DadiVor/PostCompletion.h"
#include "Core/Network/DadiVor/Tests/FakeUdpConnection.h"
#include "Core/Network/DadiVor/Udp/Deactivation/UdpSendBufferSnapshot.h"

#include <functional>
#include <mutex>
#include <vector>

namespace kxdadivortest
{

class FakeUdpCarrierConnection : public kxdadivor::IConnection, public FakeUdpConnection
{
public:
  struct Write
  {
    std::vector<boost::shared_ptr<kxdadivor::ICmdBuffer>> buffers;
    kxdadivor::SendCallback callback;
  };

  uint32_t GetType() const override { return type; }
  void StartRead() override {}
  void Stop() override {}
  void SendData(const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer,
                const kxdadivor::SendCallback& callback) override
  {
    {
      std::lock_guard<std::mutex> lock(m_WriteMutex);
      m_Singles.push_back(buffer);
    }
    kxdadivor::PostCompletion(callback, boost::system::error_code());
  }
  void SendData(const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer,
                const kxdadivor::SendCallbacks& callbacks) override
  {
    SendData(buffer, callbacks.empty() ? kxdadivor::SendCallback() : callbacks.front());
  }
  void SendData(const std::vector<boost::shared_ptr<kxdadivor::ICmdBuffer>>& buffers,
                const kxdadivor::SendCallback& callback) override
  {
    std::lock_guard<std::mutex> lock(m_WriteMutex);
    m_Writes.push_back({buffers, callback});
  }
  void Close(bool) override {}
  bool IsClosing() const override { return false; }
  uint64_t GetID() const override { return id; }
  boost::asio::ip::address GetRemoteAddress() const override { return address; }
  std::string GetRemoteHost() const override { return std::string(); }
  uint16_t GetPort() const override { return 0; }
  void SetReadSize(uint64_t) override {}
  kxdadivor::IConnectionStatistics& GetStatistics() override { return m_Statistics; }
  void GetConnectionInfo(kxdadivor::ConnectionInfo&) override {}
  void setRemoteSession(const boost::shared_ptr<kxdadivor::ICarrier>&) override {}
  int GetIPVersion() const override { return 1; }

  void SetStabilityCallback(const std::function<void(bool)>& callback) override
  {
    std::lock_guard<std::mutex> lock(m_WriteMutex);
    stabilityCallback = callback;
  }
  void CollectUnacknowledgedBuffers(const std::function<void(kxdadivor::UdpSendBufferSnapshot&)>& callback) override
  {
    kxdadivor::UdpSendBufferSnapshot snapshot(nullptr, kxdadivor::PacketNumber::None());
    snapshot.AddCarrierBuffers(unacknowledged);
    callback(snapshot);
  }

  std::vector<Write> Writes() const
  {
    std::lock_guard<std::mutex> lock(m_WriteMutex);
    return m_Writes;
  }
  std::vector<boost::shared_ptr<kxdadivor::ICmdBuffer>> Singles() const
  {
    std::lock_guard<std::mutex> lock(m_WriteMutex);
    return m_Singles;
  }
  // Completes the oldest write not completed yet.
  void CompleteWrite(const boost::system::error_code& error = boost::system::error_code())
  {
    kxdadivor::SendCallback callback;
    {
      std::lock_guard<std::mutex> lock(m_WriteMutex);
      callback = m_Writes.at(m_Completed++).callback;
    }
    callback(error);
  }

  // Forgets the writes and the stability callback: both hold the carrier, which holds this
  // connection.
  void Release()
  {
    std::lock_guard<std::mutex> lock(m_WriteMutex);
    m_Writes.clear();
    stabilityCallback = nullptr;
  }

  uint32_t type = 6;
  boost::asio::ip::address address = boost::asio::ip::make_address("192.0.2.9");
  std::vector<boost::shared_ptr<kxdadivor::IUdpCmdBuffer>> unacknowledged;
  std::function<void(bool)> stabilityCallback;

private:
  kxdadivor::ConnectionStatistics m_Statistics;
  mutable std::mutex m_WriteMutex;
  std::vector<Write> m_Writes;
  std::vector<boost::shared_ptr<kxdadivor::ICmdBuffer>> m_Singles;
  size_t m_Completed = 0;
};

} // namespace kxdadivortest
