// Crypto error numbers and the exception family of the encryption code.
#include "Core/Helper/Encryption/BuddyDataException.h"
#include "Core/Helper/Encryption/CEncryptionError.h"
#include "Core/Helper/Encryption/CertificateException.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Encryption/SecureNetworkException.h"
#include "Core/Helper/Std/CException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace CryptoErrorTests
{

TEST(CryptoErrorCategory, NamesEveryNumber)
{
  const auto& category = kxencrypt::GetCryptoErrorCategory();
  EXPECT_STREQ(category.name(), "Crypto");
  const std::pair<int, const char*> cases[] = {
      {0, "Unknown error in Crypto"},
      {1, "Key not found"},
      {2, "Invalid cipher text"},
      {3, "Invalid key"},
      {4, "Data key used for import/export"},
      {5, "Wrapping key used"},
      {6, "Internal error in Crypto"},
      {7, "Invalid operation in Crypto"},
      {8, "Invalid size in Crypto"},
      {9, "Unknown key"},
      {10, "Not a Master key"},
      {11, "Verification error"},
      {12, "Empty password"},
      {13, "Sign error"},
      {14, "Format error"},
      {15, "Entropy error"},
      {16, "unknown error 16"},
      {-1, "unknown error -1"},
  };
  for (const auto& [number, message] : cases)
    EXPECT_EQ(category.message(number), message) << number;
}

TEST(CryptoErrorCategory, ErrorCodesFailExceptForZero)
{
  const boost::system::error_code none = kxencrypt::make_error_code(0);
  EXPECT_FALSE(none.failed());
  EXPECT_FALSE(bool(none));

  const boost::system::error_code invalid = kxencrypt::make_error_code(2);
  EXPECT_TRUE(invalid.failed());
  EXPECT_EQ(invalid.message(), "Invalid cipher text");
  EXPECT_EQ(invalid.category(), kxencrypt::GetCryptoErrorCategory());
  EXPECT_EQ(kxencrypt::make_error_code(kxencrypt::CryptoError::EntropyError), kxencrypt::make_error_code(15));
  // One instance: two codes of the same number compare equal.
  EXPECT_EQ(kxencrypt::make_error_code(7), kxencrypt::make_error_code(7));
}

TEST(CryptoErrorExceptions, BasesKeepMessageAndCode)
{
  struct Case
  {
    std::function<void()> raise;
    const char* message;
  };
  const Case cases[] = {
      {[] { throw kxencrypt::CryptoException("StoredDataKeyHandle: no key set", 1); },
       "StoredDataKeyHandle: no key set"},
      {[] { throw kxencrypt::CertificateException("certificate expired", 42); }, "certificate expired"},
      {[] { throw kxencrypt::SecureNetworkException("bad certificate bytes"); }, "bad certificate bytes"},
      {[] { throw kxencrypt::BuddyDataException("buddy data", 2); }, "buddy data"},
  };
  for (const Case& c : cases)
  {
    try
    {
      c.raise();
      ADD_FAILURE() << "nothing thrown";
    }
    catch (const kxhelper::CEncryptionError& e)
    {
      EXPECT_STREQ(e.what(), c.message);
      EXPECT_EQ(e.GetErrorCode(), 5);
    }
    try
    {
      c.raise();
    }
    catch (const kxstd::CException& e)
    {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(CryptoErrorExceptions, ExtraMembers)
{
  EXPECT_EQ(kxencrypt::CryptoException("x", 11).GetErrorNumber(), 11);
  EXPECT_EQ(kxencrypt::CryptoException("x", 0).GetErrorNumber(), 0);
  EXPECT_EQ(kxencrypt::CertificateException("x", -3).GetCode(), -3);
  EXPECT_EQ(kxencrypt::BuddyDataException("x", 1).GetCode(), 1);
}

} // namespace CryptoErrorTests
