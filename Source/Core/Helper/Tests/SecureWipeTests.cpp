// The one wipe of secrets and the buffers that use it. Freed memory is never read: a buffer is
// known to be wiped on release by its deleter, which must cover the whole allocation.
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"
#include "Core/Helper/ByteArray/SecureWipe.h"
#include "Core/Helper/Encryption/PasswordKeyDerivation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace SecureWipeTests
{

bool AllZero(const void* data, size_t length)
{
  const auto* bytes = static_cast<const unsigned char*>(data);
  return std::all_of(bytes, bytes + length, [](unsigned char b) { return b == 0; });
}

TEST(SecureWipe, ZeroesWhatItIsGivenAndNothingElse)
{
  std::vector<unsigned char> bytes(40, 0xA5);
  kxhelper::SecureWipe(bytes.data() + 1, 38);
  EXPECT_EQ(bytes.front(), 0xA5);
  EXPECT_EQ(bytes.back(), 0xA5);
  EXPECT_TRUE(AllZero(bytes.data() + 1, 38));

  // Short strings sit in the object itself, long ones on the heap: both are wiped, sizes stay.
  for (std::string text : {std::string("pw"), std::string("a passphrase longer than any short-string buffer")})
  {
    const size_t size = text.size();
    kxhelper::SecureWipe(text);
    EXPECT_EQ(text.size(), size);
    EXPECT_TRUE(AllZero(text.data(), size)) << size;
  }
  std::wstring wide = L"p\u00e4ssw\u00f6rd \u20ac";
  kxhelper::SecureWipe(wide);
  EXPECT_TRUE(AllZero(wide.data(), wide.size() * sizeof(wchar_t)));

  const kxhelper::ByteArrayTuple tuple = kxhelper::MakeByteArrayTuple(std::vector<unsigned char>(17, 0x3C));
  {
    const kxhelper::ScopedWipe wipe(tuple);
    EXPECT_FALSE(AllZero(tuple.get<1>().get(), 17));
  }
  EXPECT_TRUE(AllZero(tuple.get<1>().get(), 17));
  const kxhelper::ByteArrayTuple thrown = kxhelper::MakeByteArrayTuple(std::vector<unsigned char>(5, 0x3C));
  EXPECT_THROW(
      {
        const kxhelper::ScopedWipe wipe(thrown);
        throw std::runtime_error("leaving early");
      },
      std::runtime_error);
  EXPECT_TRUE(AllZero(thrown.get<1>().get(), 5));

  // Nothing to wipe: no harm.
  kxhelper::SecureWipe(nullptr, 8);
  kxhelper::SecureWipe(kxhelper::ByteArrayTuple(8, {}));
}

TEST(SecureWipe, WrapperBuffersAreWipedWhenReleased)
{
  const unsigned char source[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const kxhelper::CByteArrayWrapper nine(source, sizeof(source));
  struct Case
  {
    const char* name;
    std::function<kxhelper::CByteArrayWrapper()> make;
    uint64_t allocated; // 0: not a wiping buffer
  };
  const Case cases[] = {
      {"by length", [] { return kxhelper::CByteArrayWrapper(16); }, 16},
      {"copied bytes", [&] { return kxhelper::CByteArrayWrapper(source, 5); }, 5},
      {"copied tuple", [&] { return kxhelper::CByteArrayWrapper(kxhelper::MakeByteArrayTuple(source, 7), false); }, 7},
      {"copy", [&] { return kxhelper::CByteArrayWrapper(nine); }, 9},
      {"assigned",
       [&] {
         kxhelper::CByteArrayWrapper w(3);
         w = nine;
         return w;
       },
       9},
      {"appended",
       [&] {
         kxhelper::CByteArrayWrapper w(nine);
         w.Append(nine);
         return w;
       },
       18},
      // The whole allocation, not the visible part.
      {"truncated",
       [] {
         kxhelper::CByteArrayWrapper w(32);
         w.Truncate(20);
         return w;
       },
       32},
      // A buffer taken over keeps the deleter its maker chose.
      {"shared tuple", [&] { return kxhelper::CByteArrayWrapper(kxhelper::MakeByteArrayTuple(source, 4), true); }, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const kxhelper::CByteArrayWrapper wrapper = c.make();
    ASSERT_TRUE(wrapper.GetData());
    EXPECT_EQ(kxhelper::WipingBufferLength(wrapper.GetBuffer()), c.allocated);
    // A tuple handed out shares the buffer, and with it the wipe; a copy has a wiping buffer of
    // its own.
    EXPECT_EQ(wrapper.GetTuple().get<1>(), wrapper.GetBuffer());
    const kxhelper::ByteArrayTuple copy = wrapper.GetTupleCopy();
    EXPECT_NE(copy.get<1>(), wrapper.GetBuffer());
    EXPECT_EQ(kxhelper::WipingBufferLength(copy.get<1>()), wrapper.GetLength());
  }
  EXPECT_FALSE(kxhelper::CByteArrayWrapper(0).GetBuffer());
}

TEST(SecureWipe, PasswordKeysAreWipingBuffers)
{
  const kxhelper::ByteArrayTuple password = kxhelper::MakeByteArrayTuple("secret", 6);
  const kxhelper::ByteArrayTuple salt = kxhelper::MakeByteArrayTuple("salt", 4);
  struct Case
  {
    const char* name;
    std::function<void(boost::shared_array<unsigned char>&, uint64_t&)> derive;
    uint64_t requested;
  };
  const Case cases[] = {
      {"wide password", [](auto& key, auto& length) { kxhelper::DeriveKeyFromPassword(L"secret", 7, key, length); }, 0},
      {"byte password", [&](auto& key, auto& length) { kxhelper::DeriveKeyFromPassword(password, 7, key, length); },
       16},
      {"explicit salt",
       [&](auto& key, auto& length) { kxhelper::DeriveKeyFromPassword(password, salt, key, length, 3); }, 48},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    boost::shared_array<unsigned char> key;
    uint64_t length = c.requested;
    c.derive(key, length);
    EXPECT_EQ(length, c.requested == 0 ? 32u : c.requested);
    EXPECT_EQ(kxhelper::WipingBufferLength(key), length);
  }
}

} // namespace SecureWipeTests
