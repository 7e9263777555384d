#pragma once

#include "Core/Helper/ServerMessages/ITrayNotificationHandler.h"

class FakeTrayNotificationHandler : public kxshared::ITrayNotificationHandler
{
public:
  void ConnectSignal(kxshared::TrayNotificationSignal& signal) override { connected = &signal; }

  kxshared::TrayNotificationSignal* connected = nullptr;
};
