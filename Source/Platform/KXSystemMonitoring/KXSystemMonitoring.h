#pragma once

#include <string>

// Processor facts of the system-monitoring framework, read from uname and /proc/cpuinfo.
class KXSystemMonitoring
{
public:
  // 1 when the processor runs 64-bit code (the machine name of uname), else 0.
  static int isProcessor64bit();
  // The processor's name as a newly allocated UTF-8 text that the caller frees with free(), or
  // nullptr when the system names no processor.
  static char* getProcessorTypeName();

  static bool isMachine64Bit(const std::string& unameMachine);
  // The processor's name from the text of /proc/cpuinfo: the first "model name" line (x86),
  // else "Hardware", "cpu model", "Processor" or "cpu" (other architectures); empty when none.
  static std::string processorNameFromCpuinfo(const std::string& cpuinfo);
};
