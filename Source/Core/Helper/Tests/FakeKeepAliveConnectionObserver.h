#pragma once

#include "Core/Helper/ServerMessages/IKeepAliveConnectionObserver.h"

// Connected or not as the test says; calls at registration like the real observer.
class FakeKeepAliveConnectionObserver : public kxshared::IKeepAliveConnectionObserver
{
public:
  explicit FakeKeepAliveConnectionObserver(bool connected, int* alive)
    : m_Connected(connected)
    , m_Alive(alive)
  {
    ++*m_Alive;
  }
  ~FakeKeepAliveConnectionObserver() override { --*m_Alive; }

  int Register(const Callback& callback, bool repeat) override
  {
    if (m_Callback)
      return AlreadyRegistered;
    m_Callback = callback;
    m_Repeat = repeat;
    if (m_Connected)
    {
      m_Callback();
      return Connected;
    }
    return NotConnected;
  }

  bool m_Connected;
  int* m_Alive;
  Callback m_Callback;
  bool m_Repeat = false;
};
