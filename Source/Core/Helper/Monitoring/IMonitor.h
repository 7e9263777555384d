#pragma once

// A process-wide monitor that shows live values of components under a source name. The program
// installs none; the hook functions (MonitoringHook.h) then do nothing.

#include <cstdint>
#include <string>

namespace kxhelper
{

class IMonitor
{
public:
  virtual ~IMonitor();

  // A source id other than 0.
  virtual int32_t RegisterSource(const std::wstring& name) = 0;
  virtual void UnregisterSource(int32_t sourceId) = 0;
  // The value stays at its address until the source is unregistered.
  virtual void WatchValue(int32_t sourceId, const int32_t* value) = 0;
  virtual void WatchValue(int32_t sourceId, const uint32_t* value) = 0;
  virtual void WatchValue(int32_t sourceId, const int64_t* value) = 0;
  virtual void WatchValue(int32_t sourceId, const uint64_t* value) = 0;
  virtual void WatchValue(int32_t sourceId, const float* value) = 0;
  virtual void WatchValue(int32_t sourceId, const double* value) = 0;
};

} // namespace kxhelper
