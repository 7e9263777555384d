#pragma once

#include "Core/Helper/NetworkConfiguration/IConfigurationControllerService.h"

// Stands in for the UDP transport's controller start/stop: a controller that exists until stopped.
class FakeConfigurationControllerService : public kxconfiguration::IConfigurationControllerService
{
public:
  void StartConfigurationController() override
  {
    if (exists)
      ++starts;
  }
  void StopConfigurationController() override
  {
    if (exists)
    {
      ++stops;
      exists = false;
    }
  }

  bool exists = true;
  int starts = 0;
  int stops = 0;
};
