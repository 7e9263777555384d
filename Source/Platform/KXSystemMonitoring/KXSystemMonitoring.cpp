#include "Platform/KXSystemMonitoring/KXSystemMonitoring.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace KXSystemMonitoringDetail
{

std::string Trimmed(const std::string& text)
{
  const std::string::size_type first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return {};
  const std::string::size_type last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

} // namespace KXSystemMonitoringDetail

bool KXSystemMonitoring::isMachine64Bit(const std::string& unameMachine)
{
  return unameMachine.find("64") != std::string::npos || unameMachine == "s390x";
}

int KXSystemMonitoring::isProcessor64bit()
{
  utsname names{};
  if (uname(&names) != 0)
    return sizeof(void*) == 8 ? 1 : 0;
  return isMachine64Bit(names.machine) ? 1 : 0;
}

std::string KXSystemMonitoring::processorNameFromCpuinfo(const std::string& cpuinfo)
{
  static const char* const keys[] = {"model name", "Hardware", "cpu model", "Processor", "cpu"};
  for (const char* key : keys)
  {
    std::istringstream lines(cpuinfo);
    std::string line;
    while (std::getline(lines, line))
    {
      const std::string::size_type colon = line.find(':');
      if (colon == std::string::npos)
        continue;
      if (KXSystemMonitoringDetail::Trimmed(line.substr(0, colon)) != key)
        continue;
      const std::string value = KXSystemMonitoringDetail::Trimmed(line.substr(colon + 1));
      if (!value.empty())
        return value;
    }
  }
  return {};
}

char* KXSystemMonitoring::getProcessorTypeName()
{
  std::ifstream in("/proc/cpuinfo");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string name = processorNameFromCpuinfo(text);
  if (name.empty())
    return nullptr;
  char* result = static_cast<char*>(std::malloc(name.size() + 1));
  if (result != nullptr)
    std::memcpy(result, name.c_str(), name.size() + 1);
  return result;
}
