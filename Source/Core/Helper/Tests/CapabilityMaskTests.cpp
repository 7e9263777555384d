#include "Core/Helper/Capabilities/CapabilityFlags.h"
#include "Core/Helper/Edition/Edition.h"
#include "TestSupport/OwnProcess.h"

#include <gtest/gtest.h>

#include <thread>

namespace CapabilityMaskTestsDetail
{

TEST(CapabilityMask, MeetingProductValuesStableAcrossThreads)
{
  ZELIOTEST_IN_OWN_PROCESS();
  kxhelper::Edition::SetEdition(kxhelper::Edition::ZelioEdition);
  uint32_t fromThreads[4][2] = {};
  std::vector<std::thread> threads;
  for (auto& slot : fromThreads)
    threads.emplace_back([&slot] {
      slot[0] = kxhelper::GetBaseCapabilityFlags();
      slot[1] = kxhelper::GetBaseCapabilityFlags2();
    });
  for (std::thread& thread : threads)
    thread.join();
  for (const auto& slot : fromThreads)
  {
    EXPECT_EQ(slot[0], 0x60E73BDDu);
    EXPECT_EQ(slot[1], 0x482828u);
  }
  EXPECT_EQ(kxhelper::GetBaseCapabilityFlags(), 0x60E73BDDu);
  EXPECT_EQ(kxhelper::GetBaseCapabilityFlags2(), 0x482828u);
}

TEST(CapabilityMask, FrozenAtFirstCall)
{
  ZELIOTEST_IN_OWN_PROCESS();
  kxhelper::Edition::SetEdition(1);
  const uint32_t first = kxhelper::GetBaseCapabilityFlags();
  EXPECT_EQ(first & 0x860A90u, 0x860A90u); // the constant bits are in every edition
  EXPECT_EQ(kxhelper::GetBaseCapabilityFlags(), first);
}

} // namespace CapabilityMaskTestsDetail
