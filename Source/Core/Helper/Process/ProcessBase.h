#pragma once

#include <cstdint>

namespace kxhelper
{

// A handle on a process of the machine.
class ProcessBase
{
public:
  virtual ~ProcessBase() = default;

  // Attaches the handle; only the process id is used on this platform.
  virtual void Attach(uint32_t firstUnused, uint32_t secondUnused, int32_t processId) = 0;
  // Not available on this platform.
  virtual void ExtendedOperation() = 0;

  int32_t GetProcessId() const { return m_ProcessId; }

protected:
  int32_t m_ProcessId = 0;
};

} // namespace kxhelper
