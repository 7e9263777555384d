#pragma once

// A connection without a socket for carrier tests. What the carrier writes is recorded and, when
// a peer carrier is set, handed to that carrier's ReceiveData in chunks of a settable size, as a
// socket would; every write then completes with success on the process-wide I/O service.

#include "Core/Network/DadiVor/Connection/ConnectionStatistics.h"
#include "Core/Network/DadiVor/Connection/IConnection.h"

#include <boost/weak_ptr.hpp>

#include <atomic>
#include <mutex>
#include <vector>

namespace DadiVorTests
{

class FakeConnection : public kxdadivor::IConnection
{
public:
  FakeConnection();
  ~FakeConnection() override;

  void SetPeer(const boost::shared_ptr<kxdadivor::ICarrier>& peer) { m_Peer = peer; }
  // Received bytes reach the peer in pieces of at most this many bytes (0: whole writes).
  void SetChunkSize(size_t size) { m_ChunkSize = size; }
  // Writes complete with this error and deliver nothing.
  void FailWrites(const boost::system::error_code& error);
  // Writes stay out (delivered, not completed) until ReleaseHeldWrites completes them with the code.
  void HoldWrites(bool hold) { m_HoldWrites = hold; }
  void ReleaseHeldWrites(const boost::system::error_code& error);
  std::vector<unsigned char> GetWritten() const;

  uint32_t GetType() const override { return 1; }
  void StartRead() override { ++startReads; }
  void Stop() override { ++stops; }
  void SendData(const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer,
                const kxdadivor::SendCallback& callback) override;
  void SendData(const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer,
                const kxdadivor::SendCallbacks& callbacks) override;
  void SendData(const std::vector<boost::shared_ptr<kxdadivor::ICmdBuffer>>& buffers,
                const kxdadivor::SendCallback& callback) override;
  void Close(bool graceful) override;
  bool IsClosing() const override { return closes != 0; }
  uint64_t GetID() const override { return m_ID; }
  boost::asio::ip::address GetRemoteAddress() const override { return remoteAddress; }
  std::string GetRemoteHost() const override { return std::string(); }
  uint16_t GetPort() const override { return 5938; }
  void SetReadSize(uint64_t bytes) override { readSize = bytes; }
  kxdadivor::IConnectionStatistics& GetStatistics() override { return m_Statistics; }
  void GetConnectionInfo(kxdadivor::ConnectionInfo&) override {}
  void setRemoteSession(const boost::shared_ptr<kxdadivor::ICarrier>& carrier) override;
  int GetIPVersion() const override { return remoteAddress.is_v6() ? 2 : 1; }

  boost::asio::ip::address remoteAddress = boost::asio::ip::make_address("192.0.2.7");
  std::atomic<uint64_t> readSize{0};
  std::atomic<int> startReads{0};
  std::atomic<int> stops{0};
  std::atomic<int> closes{0};
  std::atomic<int> detaches{0};

private:
  void Write(const std::vector<boost::shared_ptr<kxdadivor::ICmdBuffer>>& buffers,
             const kxdadivor::SendCallbacks& callbacks);

  const uint64_t m_ID;
  kxdadivor::ConnectionStatistics m_Statistics;
  boost::weak_ptr<kxdadivor::ICarrier> m_Peer;
  std::atomic<size_t> m_ChunkSize{0};
  mutable std::mutex m_Mutex;
  std::vector<unsigned char> m_Written;
  boost::system::error_code m_WriteError;
  std::atomic<bool> m_HoldWrites{false};
  kxdadivor::SendCallbacks m_Held;
};

} // namespace DadiVorTests
