// GUID texts in their three forms, reading them back, new GUIDs and the per-thread source, and
// the three-valued clamp.
#include "Core/Helper/Identifiers/ClampToTwo.h"
#include "Core/Helper/Identifiers/Guid.h"

#include <gtest/gtest.h>

#include <boost/uuid/uuid_io.hpp>

#include <dirent.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace IdentifierTextTests
{

using boost::uuids::uuid;

uuid Sequential()
{
  uuid guid;
  for (int i = 0; i < 16; ++i)
    guid.data[i] = static_cast<unsigned char>(i * 0x11);
  return guid;
}

TEST(IdentifierTextGuid, PrintsTheThreeForms)
{
  const uuid guid = Sequential();
  EXPECT_EQ(kxhelper::GuidToString(guid, kxhelper::GuidFormatPlain), L"00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(kxhelper::GuidToString(guid, kxhelper::GuidFormatBraced), L"{00112233-4455-6677-8899-aabbccddeeff}");
  EXPECT_EQ(kxhelper::GuidToString(guid, kxhelper::GuidFormatDigits), L"00112233445566778899aabbccddeeff");
  // Any format number without a form of its own is the plain form.
  EXPECT_EQ(kxhelper::GuidToString(guid, 7), L"00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(kxhelper::GuidToString(guid, -1), L"00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(kxhelper::GuidToStringUtf8(guid, kxhelper::GuidFormatBraced), "{00112233-4455-6677-8899-aabbccddeeff}");
  EXPECT_EQ(kxhelper::GuidToStringUtf8(guid, kxhelper::GuidFormatDigits), "00112233445566778899aabbccddeeff");
  // The plain form is boost's own text form.
  EXPECT_EQ(kxhelper::GuidToStringUtf8(guid, kxhelper::GuidFormatPlain), boost::uuids::to_string(guid));
}

TEST(IdentifierTextGuid, ParsesEveryAcceptedForm)
{
  const uuid expected = Sequential();
  for (const std::string text : {
           "00112233-4455-6677-8899-aabbccddeeff",
           "{00112233-4455-6677-8899-aabbccddeeff}",
           "00112233445566778899aabbccddeeff",
           "{00112233445566778899aabbccddeeff}",
           "00112233-4455-6677-8899-AABBCCDDEEFF",
           "{00112233-4455-6677-8899-AABBCCDDEEFF}",
           "00112233445566778899AABBCCDDEEFF",
           "00112233-4455-6677-8899-AaBbCcDdEeFf",
       })
  {
    EXPECT_EQ(kxhelper::StringToGuidUtf8(text), expected) << text;
    EXPECT_EQ(kxhelper::StringToGuid(std::wstring(text.begin(), text.end())), expected) << text;
  }
}

TEST(IdentifierTextGuid, MalformedTextGivesNil)
{
  for (const std::string text : {
           "",
           "{00112233-4455-6677-8899-aabbccddeeff", // no closing brace
           "00112233-4455-6677-8899-aabbccddeeff}", // closing brace only
           "0011223-34455-6677-8899-aabbccddeeff",  // dash one digit early
           "00112233-44556677-8899-aabbccddeeff",   // a dash missing once dashes are used
           "001122334455-6677-8899-aabbccddeeff",   // dashes after the ninth digit
           "00112233-4455-6677-8899-aabbccddeeff ", // trailing space
           " 00112233-4455-6677-8899-aabbccddeeff", // leading space
           "00112233-4455-6677-8899-aabbccddeef",   // one digit short
           "00112233-4455-6677-8899-aabbccddeeff0", // one digit more
           "00112233-4455-6677-8899-aabbccddeefg",  // not a hex digit
           "(00112233-4455-6677-8899-aabbccddeeff)",
       })
  {
    EXPECT_TRUE(kxhelper::StringToGuidUtf8(text).is_nil()) << text;
    EXPECT_TRUE(kxhelper::StringToGuid(std::wstring(text.begin(), text.end())).is_nil()) << text;
  }
  // Wide characters beyond ASCII are no digits either.
  EXPECT_TRUE(kxhelper::StringToGuid(L"00112233-4455-6677-8899-aabbccddee\u00e9f").is_nil());
}

// 13th hex digit the version 4, 17th one of 8, 9, a, b.
void ExpectVersion4(const std::wstring& plain)
{
  ASSERT_EQ(plain.size(), 36u) << plain;
  EXPECT_EQ(plain[14], L'4') << plain;
  EXPECT_NE(std::wstring(L"89ab").find(plain[19]), std::wstring::npos) << plain;
}

TEST(IdentifierTextGuid, NewGuidsAreRandomVersion4)
{
  std::set<uuid> seen;
  for (int i = 0; i < 200; ++i)
  {
    for (const uuid& guid : {kxhelper::NewGuid(), kxhelper::NewGuidFast()})
    {
      ExpectVersion4(kxhelper::GuidToString(guid, kxhelper::GuidFormatPlain));
      EXPECT_TRUE(seen.insert(guid).second);
    }
  }
  const std::wstring braced = kxhelper::NewGuidString(kxhelper::GuidFormatBraced);
  ASSERT_EQ(braced.size(), 38u);
  ExpectVersion4(braced.substr(1, 36));
  EXPECT_EQ(kxhelper::NewGuidStringUtf8(kxhelper::GuidFormatDigits).size(), 32u);
  // Texts of new GUIDs read back to a GUID.
  EXPECT_FALSE(kxhelper::StringToGuid(kxhelper::NewGuidString(kxhelper::GuidFormatPlain)).is_nil());
}

TEST(IdentifierTextGuid, BracedPlatformFormIsUpperCase)
{
  const std::wstring text = kxhelper::NewBracedGuidString();
  ASSERT_EQ(text.size(), 38u);
  EXPECT_EQ(text.front(), L'{');
  EXPECT_EQ(text.back(), L'}');
  for (size_t i = 1; i < 37; ++i)
  {
    if (i == 9 || i == 14 || i == 19 || i == 24)
      EXPECT_EQ(text[i], L'-') << text;
    else
      EXPECT_NE(std::wstring(L"0123456789ABCDEF").find(text[i]), std::wstring::npos) << text;
  }
  EXPECT_FALSE(kxhelper::StringToGuid(text).is_nil());
  EXPECT_NE(kxhelper::NewBracedGuidString(), text);
}

// Open descriptors of this process that refer to the random device.
int RandomDeviceHandles()
{
  int count = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir)
    return -1;
  while (const dirent* entry = ::readdir(dir))
  {
    char target[256] = {};
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t n = ::readlink(link.c_str(), target, sizeof(target) - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == "/dev/urandom")
      ++count;
  }
  ::closedir(dir);
  return count;
}

TEST(IdentifierTextGuidFast, KeepsOneHandlePerThreadAndClosesItWithTheThread)
{
  const int before = RandomDeviceHandles();
  ASSERT_GE(before, 0);
  kxhelper::NewGuid();
  EXPECT_EQ(RandomDeviceHandles(), before) << "NewGuid keeps no handle";

  std::mutex mutex;
  std::condition_variable changed;
  int made = 0;
  bool release = false;
  std::vector<uuid> ids(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < ids.size(); ++t)
  {
    threads.emplace_back([&, t] {
      ids[t] = kxhelper::NewGuidFast();
      for (int i = 0; i < 100; ++i)
        kxhelper::NewGuidFast();
      std::unique_lock<std::mutex> lock(mutex);
      ++made;
      changed.notify_all();
      changed.wait(lock, [&] { return release; });
    });
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return made == static_cast<int>(ids.size()); });
    EXPECT_EQ(RandomDeviceHandles(), before + static_cast<int>(ids.size()));
    release = true;
    changed.notify_all();
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(RandomDeviceHandles(), before);
  EXPECT_EQ(std::set<uuid>(ids.begin(), ids.end()).size(), ids.size());
}

TEST(IdentifierTextGuidFast, ReopensAfterAMillionIdsWithoutLeakingTheOldHandle)
{
  const int before = RandomDeviceHandles();
  int during = -1;
  bool freshAfterReopen = false;
  std::thread([&] {
    uuid last{};
    for (int i = 0; i < 1000001 + 10; ++i)
      last = kxhelper::NewGuidFast();
    during = RandomDeviceHandles();
    freshAfterReopen = kxhelper::NewGuidFast() != last;
  }).join();
  EXPECT_EQ(during, before + 1);
  EXPECT_TRUE(freshAfterReopen);
  EXPECT_EQ(RandomDeviceHandles(), before);
}

TEST(IdentifierTextClamp, KeepsZeroAndOneAndClampsTheRest)
{
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 0}, {1, 1}, {2, 2}, {3, 2}, {7, 2}, {0x7FFFFFFF, 2}, {0x80000000u, 2}, {0xFFFFFFFFu, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kxhelper::ClampToTwo(c.first), c.second) << c.first;
  // A received -1 read as unsigned.
  EXPECT_EQ(kxhelper::ClampToTwo(static_cast<uint32_t>(-1)), 2u);
}

} // namespace IdentifierTextTests
