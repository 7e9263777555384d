#include "Core/Helper/Monitoring/MonitoringHook.h"

#include "Core/Helper/Monitoring/IMonitor.h"

#include <atomic>

namespace kxhelper
{

namespace MonitoringHookDetail
{
// Set at most once and never cleared before exit, so readers need no lock.
std::atomic<IMonitor*> g_Monitor{nullptr};

struct SlotOwner
{
  ~SlotOwner() { delete g_Monitor.exchange(nullptr); }
};
SlotOwner g_SlotOwner;

template <typename T>
void Watch(int32_t sourceId, const T* value)
{
  if (IMonitor* monitor = g_Monitor.load())
    monitor->WatchValue(sourceId, value);
}
} // namespace MonitoringHookDetail

bool MonitorInstall(std::unique_ptr<IMonitor> monitor)
{
  IMonitor* expected = nullptr;
  if (!monitor || !MonitoringHookDetail::g_Monitor.compare_exchange_strong(expected, monitor.get()))
    return false;
  monitor.release();
  return true;
}

int32_t MonitorRegisterSource(const std::wstring& name)
{
  IMonitor* monitor = MonitoringHookDetail::g_Monitor.load();
  return monitor ? monitor->RegisterSource(name) : 0;
}

void MonitorUnregisterSource(int32_t sourceId)
{
  if (IMonitor* monitor = MonitoringHookDetail::g_Monitor.load())
    monitor->UnregisterSource(sourceId);
}

void MonitorWatchValue(int32_t sourceId, const int32_t* value)
{
  MonitoringHookDetail::Watch(sourceId, value);
}

void MonitorWatchValue(int32_t sourceId, const uint32_t* value)
{
  MonitoringHookDetail::Watch(sourceId, value);
}

void MonitorWatchValue(int32_t sourceId, const int64_t* value)
{
  MonitoringHookDetail::Watch(sourceId, value);
}

void MonitorWatchValue(int32_t sourceId, const uint64_t* value)
{
  MonitoringHookDetail::Watch(sourceId, value);
}

void MonitorWatchValue(int32_t sourceId, const float* value)
{
  MonitoringHookDetail::Watch(sourceId, value);
}

void MonitorWatchValue(int32_t sourceId, const double* value)
{
  MonitoringHookDetail::Watch(sourceId, value);
}

} // namespace kxhelper
