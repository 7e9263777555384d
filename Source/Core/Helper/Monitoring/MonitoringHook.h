#pragma once

// Entry points through which a component publishes live values to the process-wide monitor
// slot. With no monitor installed (the program installs none) each does nothing and
// registration gives 0, so a component runs unchanged.

#include <cstdint>
#include <memory>
#include <string>

namespace kxhelper
{

class IMonitor;

// Fills the slot once; the slot owns the monitor until process exit. Later calls are ignored and
// return false.
bool MonitorInstall(std::unique_ptr<IMonitor> monitor);

// 0 means not registered.
int32_t MonitorRegisterSource(const std::wstring& name);
void MonitorUnregisterSource(int32_t sourceId);
void MonitorWatchValue(int32_t sourceId, const int32_t* value);
void MonitorWatchValue(int32_t sourceId, const uint32_t* value);
void MonitorWatchValue(int32_t sourceId, const int64_t* value);
void MonitorWatchValue(int32_t sourceId, const uint64_t* value);
void MonitorWatchValue(int32_t sourceId, const float* value);
void MonitorWatchValue(int32_t sourceId, const double* value);

} // namespace kxhelper
