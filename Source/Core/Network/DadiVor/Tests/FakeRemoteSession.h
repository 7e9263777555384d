#pragma once

// A remote session with settable identity for connection and carrier tests.

#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <atomic>

namespace DadiVorTests
{

class FakeRemoteSession : public kxdadivor::IRemoteSession
{
public:
  FakeRemoteSession(kxdadivor::Direction direction, kxdadivor::SessionType type, uint64_t number = 7)
    : m_Number(number)
    , m_Direction(direction)
    , m_Type(type)
  {
  }

  uint64_t GetRemoteSessionNumber() const override { return m_Number; }
  uint32_t GetClientID() const override { return m_ClientID; }
  kxdadivor::SessionType GetSessionType() const override { return m_Type; }
  kxdadivor::Direction GetDirection() const override { return m_Direction; }

  void SetClientID(uint32_t id) { m_ClientID = id; }

private:
  const uint64_t m_Number;
  const kxdadivor::Direction m_Direction;
  const kxdadivor::SessionType m_Type;
  std::atomic<uint32_t> m_ClientID{0};
};

} // namespace DadiVorTests
