#include "Core/Encryption/Handshake/Context.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace ContextTests
{

using kxencrypt::Context;
using kxencrypt::ContextKey;

TEST(Context, KeysOfOneTypeAreDistinct)
{
  const ContextKey<unsigned int> first;
  const ContextKey<unsigned int> second;
  EXPECT_NE(first.GetId(), second.GetId());
  // Version 4, variant binary 10.
  EXPECT_EQ(first.GetId().data[6] >> 4, 4);
  EXPECT_EQ(first.GetId().data[8] >> 6, 2);

  Context context;
  context.Set(first, 7u);
  EXPECT_TRUE(context.Find(first));
  EXPECT_FALSE(context.Find(second));
  EXPECT_EQ(context.Get(first), 7u);
  EXPECT_THROW(context.Get(second), std::out_of_range);
}

TEST(Context, SetReplacesInItsOwnCopyOnly)
{
  const ContextKey<unsigned int> key;
  Context earlier;
  earlier.Set(key, 1u);
  Context later = earlier;
  later.Set(key, 2u);
  EXPECT_EQ(earlier.Get(key), 1u);
  EXPECT_EQ(later.Get(key), 2u);
}

TEST(Context, ValuesPrintAndCompare)
{
  const auto one = boost::make_shared<const Context::Value<unsigned int>>(5u);
  const auto same = boost::make_shared<const Context::Value<unsigned int>>(5u);
  const auto other = boost::make_shared<const Context::Value<unsigned int>>(6u);
  std::ostringstream text;
  one->Print(text);
  EXPECT_EQ(text.str(), "5");
  EXPECT_TRUE(one->Equals(same));
  EXPECT_FALSE(one->Equals(other));
}

} // namespace ContextTests
