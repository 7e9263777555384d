#pragma once

#include <string>

// The machine's stable identifier from /etc/machine-id (systemd), or D-Bus's copy of it; stands
// in for the platform UUID of the macOS device registry.
class KXMachineId
{
public:
  // The 32 hexadecimal digits; false with a reason when no file holds a valid id.
  static bool machineId(std::string& id, std::string& reason);
  static bool machineIdFrom(const std::string& path, std::string& id, std::string& reason);
};
