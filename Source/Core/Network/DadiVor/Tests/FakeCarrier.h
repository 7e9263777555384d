#pragma once

// A carrier that records what its connections hand it. Thread-safe: connections call it from
// their strands while the test reads it.

#include "Core/Network/DadiVor/Carrier/ICarrier.h"

#include <boost/system/error_code.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace DadiVorTests
{

class FakeCarrier : public kxdadivor::ICarrier
{
public:
  explicit FakeCarrier(const boost::shared_ptr<kxdadivor::IRemoteSession>& session, uint32_t type = 1);

  uint32_t GetType() const override { return m_Type; }
  boost::shared_ptr<kxdadivor::IRemoteSession> GetRemoteSession() const override { return m_Session; }
  void SendCmd(const kxhelper::CCommand& command, Handler handler, Handler ackHandler) override;
  void EndCarrier(bool graceful, const boost::shared_ptr<kxdadivor::IConnection>& connection) override;
  void ReceiveData(const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer) override;
  void RemoveConnection(const boost::shared_ptr<kxdadivor::IConnection>& connection) override;
  void UpdateRemoteAddress(const boost::asio::ip::address& address) override;
  bool IsEndSessionSent() const override { return m_EndSessionSent; }
  bool SupportsExtendedReconnectWait() const override { return m_ExtendedReconnectWait; }

  std::string Received() const;
  std::vector<uint16_t> SentCommandTypes() const;
  boost::asio::ip::address RemoteAddress() const;

  std::atomic<bool> m_EndSessionSent{false};
  std::atomic<bool> m_ExtendedReconnectWait{false};
  std::atomic<int> m_Removed{0};
  std::atomic<int> m_Ended{0};

private:
  boost::shared_ptr<kxdadivor::IRemoteSession> m_Session;
  const uint32_t m_Type;
  mutable std::mutex m_Mutex;
  std::string m_Received;
  std::vector<uint16_t> m_SentTypes;
  boost::asio::ip::address m_RemoteAddress;
};

} // namespace DadiVorTests
