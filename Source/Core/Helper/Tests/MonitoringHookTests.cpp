// The process-wide monitoring hook and the monitoring default.
#include "Core/Helper/Monitoring/IMonitor.h"
#include "Core/Helper/Monitoring/MonitoringDefault.h"
#include "Core/Helper/Monitoring/MonitoringHook.h"
#include "TestSupport/OwnProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MonitoringHookTests
{

class RecordingMonitor : public kxhelper::IMonitor
{
public:
  explicit RecordingMonitor(std::vector<std::string>* log)
    : m_Log(log)
  {
  }
  ~RecordingMonitor() override { m_Log->push_back("destroyed"); }
  int32_t RegisterSource(const std::wstring& name) override
  {
    m_Log->push_back("register " + std::string(name.begin(), name.end()));
    return 17;
  }
  void UnregisterSource(int32_t id) override { m_Log->push_back("unregister " + std::to_string(id)); }
  void WatchValue(int32_t id, const int32_t*) override { m_Log->push_back("i32 " + std::to_string(id)); }
  void WatchValue(int32_t id, const uint32_t*) override { m_Log->push_back("u32 " + std::to_string(id)); }
  void WatchValue(int32_t id, const int64_t*) override { m_Log->push_back("i64 " + std::to_string(id)); }
  void WatchValue(int32_t id, const uint64_t*) override { m_Log->push_back("u64 " + std::to_string(id)); }
  void WatchValue(int32_t id, const float*) override { m_Log->push_back("float " + std::to_string(id)); }
  void WatchValue(int32_t id, const double*) override { m_Log->push_back("double " + std::to_string(id)); }

private:
  std::vector<std::string>* m_Log;
};

void WatchAll(int32_t id)
{
  static int32_t i32;
  static uint32_t u32;
  static int64_t i64;
  static uint64_t u64;
  static float f;
  static double d;
  kxhelper::MonitorWatchValue(id, &i32);
  kxhelper::MonitorWatchValue(id, &u32);
  kxhelper::MonitorWatchValue(id, &i64);
  kxhelper::MonitorWatchValue(id, &u64);
  kxhelper::MonitorWatchValue(id, &f);
  kxhelper::MonitorWatchValue(id, &d);
}

TEST(MonitoringHook, DoesNothingWithoutAMonitor)
{
  ZELIOTEST_IN_OWN_PROCESS(); // a monitor is installed once per process
  const int32_t id = kxhelper::MonitorRegisterSource(L"Udp Connection");
  EXPECT_EQ(id, 0);
  WatchAll(id);
  kxhelper::MonitorUnregisterSource(id);
  EXPECT_FALSE(kxhelper::MonitorInstall(nullptr));
}

TEST(MonitoringHook, ForwardsToTheInstalledMonitor)
{
  ZELIOTEST_IN_OWN_PROCESS(); // a monitor is installed once per process
  // The slot destroys the monitor at exit, after every static of this file: its log must never go.
  static std::vector<std::string>* const log = new std::vector<std::string>();
  ASSERT_TRUE(kxhelper::MonitorInstall(std::make_unique<RecordingMonitor>(log)));
  std::vector<std::string> second;
  EXPECT_FALSE(kxhelper::MonitorInstall(std::make_unique<RecordingMonitor>(&second)));
  EXPECT_EQ(second, (std::vector<std::string>{"destroyed"}));

  const int32_t id = kxhelper::MonitorRegisterSource(L"Udp Connection");
  EXPECT_EQ(id, 17);
  WatchAll(id);
  kxhelper::MonitorUnregisterSource(id);
  EXPECT_EQ(*log, (std::vector<std::string>{"register Udp Connection", "i32 17", "u32 17", "i64 17", "u64 17",
                                            "float 17", "double 17", "unregister 17"}));
}

TEST(MonitoringHook, DownloadEnvironmentDefault)
{
  EXPECT_EQ(kxhelper::GetMonitoringDownloadEnvironment(), 0);
}

} // namespace MonitoringHookTests
