#include "Platform/KXSystemMonitoring/KXHardwareInfo.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace KXHardwareInfoDetail
{

// Reads a small sysfs file; on failure names the file and the system's reason.
bool ReadSmallFile(const std::string& path, std::string& contents, std::string& reason)
{
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in)
  {
    const int error = errno;
    reason = path + ": " + (error != 0 ? std::strerror(error) : "cannot be opened");
    if (error == EACCES)
      reason += " (readable by root only)";
    return false;
  }
  contents.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (contents.size() > 4096)
    contents.resize(4096);
  return true;
}

std::string WithoutTrailingSpaceAndZeros(std::string text)
{
  while (!text.empty() && (text.back() == '\n' || text.back() == '\0' || text.back() == ' ' || text.back() == '\r'))
    text.pop_back();
  return text;
}

} // namespace KXHardwareInfoDetail

std::optional<std::time_t> KXHardwareInfo::bootDateFromProcStat(const std::string& procStat)
{
  std::istringstream lines(procStat);
  std::string line;
  while (std::getline(lines, line))
  {
    if (line.compare(0, 6, "btime ") != 0)
      continue;
    const std::string value = line.substr(6);
    if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    return static_cast<std::time_t>(std::stoll(value));
  }
  return std::nullopt;
}

std::optional<std::time_t> KXHardwareInfo::bootDate()
{
  std::ifstream in("/proc/stat");
  if (!in)
    return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bootDateFromProcStat(text);
}

std::string KXHardwareInfo::dateDescription(std::time_t date)
{
  std::tm parts{};
  if (gmtime_r(&date, &parts) == nullptr)
    return {};
  char buffer[64];
  const size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &parts);
  return std::string(buffer, length);
}

bool KXHardwareInfo::platformSerialNumberFrom(const std::string& dmiFolder, const std::string& deviceTreeFolder,
                                              std::string& serial, std::string& reason)
{
  std::string contents;
  std::string dmiReason;
  if (KXHardwareInfoDetail::ReadSmallFile(dmiFolder + "/product_serial", contents, dmiReason))
  {
    serial = KXHardwareInfoDetail::WithoutTrailingSpaceAndZeros(contents);
    return true;
  }
  std::string treeReason;
  if (KXHardwareInfoDetail::ReadSmallFile(deviceTreeFolder + "/serial-number", contents, treeReason))
  {
    serial = KXHardwareInfoDetail::WithoutTrailingSpaceAndZeros(contents);
    return true;
  }
  reason = dmiReason + "; " + treeReason;
  return false;
}

bool KXHardwareInfo::platformSerialNumber(std::string& serial, std::string& reason)
{
  return platformSerialNumberFrom("/sys/class/dmi/id", "/sys/firmware/devicetree/base", serial, reason);
}
