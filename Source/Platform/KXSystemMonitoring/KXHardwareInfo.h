#pragma once

#include <ctime>
#include <optional>
#include <string>

// Hardware and boot facts of the system-monitoring framework.
class KXHardwareInfo
{
public:
  // The time the system started, from the "btime" line of /proc/stat; none when it cannot be
  // read.
  static std::optional<std::time_t> bootDate();
  static std::optional<std::time_t> bootDateFromProcStat(const std::string& procStat);
  // A date as the foundation framework describes it: "2024-03-01 08:15:00 +0000" (UTC).
  static std::string dateDescription(std::time_t date);

  // The machine's serial number: the DMI product serial (readable by root only), else the
  // device tree's serial number. On false, reason says why none could be read.
  static bool platformSerialNumber(std::string& serial, std::string& reason);
  // The same, looking into the given folders in place of /sys/class/dmi/id and
  // /sys/firmware/devicetree/base.
  static bool platformSerialNumberFrom(const std::string& dmiFolder, const std::string& deviceTreeFolder,
                                       std::string& serial, std::string& reason);
};
