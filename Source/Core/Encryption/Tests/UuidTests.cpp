#include "Core/Encryption/Util/UuidGenerator.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <set>

namespace UuidTests
{

TEST(UuidGeneratorTest, VersionFourVariantRfc4122AndDistinct)
{
  const boost::shared_ptr<kxencrypt::IUuidGenerator> generator = boost::make_shared<kxencrypt::UuidGenerator>();
  std::set<boost::uuids::uuid> seen;
  for (int i = 0; i < 200; ++i)
  {
    const boost::uuids::uuid id = generator->Generate();
    EXPECT_EQ(0x40, id.data[6] & 0xF0);
    EXPECT_EQ(0x80, id.data[8] & 0xC0);
    EXPECT_TRUE(seen.insert(id).second);
  }
}

} // namespace UuidTests
