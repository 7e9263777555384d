#pragma once

// Start and stop of the process-wide configuration controller. The UDP transport layer
// implements them; the network configuration facade only asks.

namespace kxconfiguration
{

class IConfigurationControllerService
{
public:
  virtual ~IConfigurationControllerService();
  // Under the controller's mutex: when the controller exists, registers its handler for the
  // secure network's configuration commands (command 37).
  virtual void StartConfigurationController() = 0;
  // Under the same mutex: when the controller exists, sends its closing request, drops its
  // registrations and destroys it.
  virtual void StopConfigurationController() = 0;
};

} // namespace kxconfiguration
