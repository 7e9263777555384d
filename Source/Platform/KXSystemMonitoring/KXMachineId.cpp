#include "Platform/KXSystemMonitoring/KXMachineId.h"

#include <cctype>
#include <fstream>

bool KXMachineId::machineId(std::string& id, std::string& reason)
{
  std::string etcReason;
  if (machineIdFrom("/etc/machine-id", id, etcReason))
    return true;
  std::string dbusReason;
  if (machineIdFrom("/var/lib/dbus/machine-id", id, dbusReason))
    return true;
  reason = etcReason + "; " + dbusReason;
  return false;
}

bool KXMachineId::machineIdFrom(const std::string& path, std::string& id, std::string& reason)
{
  std::ifstream file(path);
  if (!file)
  {
    reason = path + ": cannot open";
    return false;
  }
  std::string line;
  std::getline(file, line);
  if (line.size() != 32)
  {
    reason = path + ": not a machine id";
    return false;
  }
  for (char c : line)
    if (!std::isxdigit(static_cast<unsigned char>(c)))
    {
      reason = path + ": not a machine id";
      return false;
    }
  id = line;
  return true;
}
