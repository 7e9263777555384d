#include "Core/Helper/MasterServerSelection/MasterServerList.h"
#include "Core/Helper/MasterServerSelection/MasterServerSelection.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/OwnProcess.h"

#include <gmock/gmock.h>

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace MasterServerTestsDetail
{

using kxhelper::MasterServerList;

// A resolver and a random source the tests control.
class MasterServerListFixture : public testing::Test
{
protected:
  std::unique_ptr<MasterServerList> MakeList(const std::wstring& name = L"first.domain.top")
  {
    return std::make_unique<MasterServerList>(
        name,
        [this](const std::wstring& host) {
          std::lock_guard<std::mutex> lock(m_Mutex);
          ++m_LookUps[host];
          const auto found = m_Addresses.find(host);
          return found == m_Addresses.end() ? std::wstring() : found->second;
        },
        [this] {
          std::lock_guard<std::mutex> lock(m_Mutex);
          if (m_Random.empty())
            return 0u;
          const uint32_t value = m_Random.front();
          m_Random.pop_front();
          return value;
        });
  }

  static std::wstring Name(int k) { return L"first" + std::to_wstring(k + 1) + L".domain.top"; }

  std::mutex m_Mutex;
  std::map<std::wstring, std::wstring> m_Addresses;
  std::map<std::wstring, int> m_LookUps;
  std::deque<uint32_t> m_Random;
};

TEST_F(MasterServerListFixture, SixteenNamesFromThreeLabels)
{
  const auto list = MakeList(L"first..domain.top");
  for (int k = 0; k < MasterServerList::EntryCount; ++k)
  {
    EXPECT_EQ(list->GetEntryName(k), Name(k));
    EXPECT_FALSE(list->IsEntryFailed(k));
    EXPECT_EQ(list->GetEntryAddress(k), L"");
  }
  EXPECT_EQ(list->GetEntryName(15), L"first16.domain.top");
  EXPECT_EQ(list->GetCurrentIndex(), -1);
  for (const wchar_t* bad : {L"domain.top", L"a.b.c.d", L"", L".domain.top"})
    EXPECT_THROW(MakeList(bad), std::invalid_argument) << bad;
}

TEST_F(MasterServerListFixture, HintChoosesByItsLowFourBits)
{
  const std::pair<int32_t, int> cases[] = {{21, 5}, {16, 0}, {1, 1}, {15, 15}, {-1, 15}, {0x7FFFFFF2, 2}};
  for (const auto& c : cases)
  {
    const auto list = MakeList();
    EXPECT_EQ(list->GetCurrentName(c.first), Name(c.second)) << c.first;
    EXPECT_EQ(list->GetCurrentIndex(), c.second);
    // Once chosen, the entry stays.
    EXPECT_EQ(list->GetCurrentName(3), Name(c.second));
  }
  m_Random = {9};
  const auto random = MakeList();
  EXPECT_EQ(random->GetCurrentName(0), Name(9));
  EXPECT_TRUE(m_LookUps.empty());
}

TEST_F(MasterServerListFixture, NamesOfOneServerFailTogether)
{
  zeliotest::LogCapture capture;
  m_Addresses[Name(3)] = L"10.0.0.1";
  m_Addresses[Name(7)] = L"10.0.0.1";
  m_Addresses[Name(4)] = L"10.0.0.2";
  const auto list = MakeList();
  list->GetCurrentName(3);
  m_Random = {3}; // the walk starts at the failed entry and moves on to the next good one
  list->MarkCurrentFailed();

  EXPECT_TRUE(list->IsEntryFailed(3));
  EXPECT_TRUE(list->IsEntryFailed(7));
  EXPECT_FALSE(list->IsEntryFailed(4));
  EXPECT_EQ(list->GetCurrentIndex(), 4);
  EXPECT_EQ(list->GetEntryAddress(4), L"10.0.0.2");
  EXPECT_EQ(list->GetEntryAddress(0), L"");
  EXPECT_THAT(capture.Texts(), testing::ElementsAre(L"Connect to Master first4.domain.top / 10.0.0.1 failed!"));
  EXPECT_EQ(capture.Lines().at(0).loggerIndex, 6);

  // The next failure starts from 7, which shares the failed server: it is skipped.
  m_Random = {7};
  list->MarkCurrentFailed();
  EXPECT_TRUE(list->IsEntryFailed(4));
  EXPECT_EQ(list->GetCurrentIndex(), 8);
}

TEST_F(MasterServerListFixture, UnresolvedNameFailsAlone)
{
  const auto list = MakeList();
  list->GetCurrentName(2);
  m_Random = {0};
  list->MarkCurrentFailed();
  for (int k = 0; k < MasterServerList::EntryCount; ++k)
    EXPECT_EQ(list->IsEntryFailed(k), k == 2) << k;
  EXPECT_EQ(list->GetCurrentIndex(), 0);
  // Only the failed entry was looked up.
  EXPECT_EQ(m_LookUps.size(), 1u);
}

TEST_F(MasterServerListFixture, CachedAddressFollowsTheResolver)
{
  m_Addresses[Name(1)] = L"10.0.0.1";
  m_Addresses[Name(2)] = L"10.0.0.2";
  m_Addresses[Name(9)] = L"10.0.0.3";
  const auto list = MakeList();
  list->GetCurrentName(1);
  m_Random = {2};
  list->MarkCurrentFailed();
  // The first report with an address resolves every name once.
  EXPECT_EQ(list->GetEntryAddress(2), L"10.0.0.2");
  EXPECT_EQ(list->GetEntryAddress(9), L"10.0.0.3");
  ASSERT_EQ(list->GetCurrentIndex(), 2);

  // The current name moved to another server: its new address replaces the cached one, and
  // the names cached with that address fail with it.
  m_Addresses[Name(2)] = L"10.0.0.3";
  m_Random = {0};
  list->MarkCurrentFailed();
  EXPECT_EQ(list->GetEntryAddress(2), L"10.0.0.3");
  EXPECT_TRUE(list->IsEntryFailed(2));
  EXPECT_TRUE(list->IsEntryFailed(9));
  EXPECT_FALSE(list->IsEntryFailed(0));
  EXPECT_EQ(list->GetCurrentIndex(), 0);
}

TEST_F(MasterServerListFixture, AllFailedStartsOver)
{
  const auto list = MakeList();
  list->GetCurrentName(1);
  for (int failure = 0; failure < 15; ++failure)
  {
    list->MarkCurrentFailed();
    ASSERT_NE(list->GetCurrentIndex(), -1) << failure;
  }
  list->MarkCurrentFailed();
  EXPECT_EQ(list->GetCurrentIndex(), -1);
  for (int k = 0; k < MasterServerList::EntryCount; ++k)
  {
    EXPECT_FALSE(list->IsEntryFailed(k));
    EXPECT_EQ(list->GetEntryAddress(k), L"");
  }
  m_Random = {11};
  EXPECT_EQ(list->GetCurrentName(0), Name(11));
  // Nothing to report while no entry is chosen.
  const auto fresh = MakeList();
  fresh->MarkCurrentFailed();
  EXPECT_EQ(fresh->GetCurrentIndex(), -1);
}

TEST_F(MasterServerListFixture, ConcurrentChoosingAndFailing)
{
  m_Addresses[Name(0)] = L"10.0.0.1";
  const auto list = MakeList();
  std::vector<std::thread> threads;
  std::mutex namesMutex;
  std::set<std::wstring> names;
  for (int t = 0; t < 8; ++t)
  {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i)
      {
        const std::wstring name = list->GetCurrentName(t);
        {
          std::lock_guard<std::mutex> lock(namesMutex);
          names.insert(name);
        }
        if (i % 7 == t)
          list->MarkCurrentFailed();
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  std::set<std::wstring> all;
  for (int k = 0; k < MasterServerList::EntryCount; ++k)
    all.insert(Name(k));
  for (const std::wstring& name : names)
    EXPECT_EQ(all.count(name), 1u);
}

TEST(MasterServerSelection, ProcessListAndConfiguredName)
{
  ZELIOTEST_IN_OWN_PROCESS();
  EXPECT_EQ(std::wstring(MasterServerList::DefaultHostName()), L"master.kestrix.com");
  // A configured name wins and chooses nothing, so a failure report then does nothing.
  EXPECT_EQ(kxhelper::GetMasterServerName(21, L"gateway.example", false), L"gateway.example");
  EXPECT_EQ(MasterServerList::Instance().GetCurrentIndex(), -1);
  kxhelper::MarkMasterServerFailed();
  EXPECT_EQ(MasterServerList::Instance().GetCurrentIndex(), -1);

  EXPECT_EQ(kxhelper::GetMasterServerName(21, L"gateway.example", true), L"master6.kestrix.com");
  EXPECT_EQ(kxhelper::GetMasterServerName(16, L"", false), L"master6.kestrix.com");
  EXPECT_EQ(MasterServerList::Instance().GetCurrentIndex(), 5);
}

TEST(MasterServerSelection, RandomChoiceWithoutHint)
{
  const std::wstring name = kxhelper::GetMasterServerName(0, L"", false);
  const int index = MasterServerList::Instance().GetCurrentIndex();
  ASSERT_GE(index, 0);
  ASSERT_LE(index, 15);
  EXPECT_EQ(name, L"master" + std::to_wstring(index + 1) + L".kestrix.com");
}

} // namespace MasterServerTestsDetail
