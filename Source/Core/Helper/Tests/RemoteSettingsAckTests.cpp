// Remote-settings acknowledgements: building them, reading them back and the error category.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/RemoteSettings/ErrorCategory.h"
#include "Core/Helper/RemoteSettings/RemoteSettingsHelper.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "TestSupport/LogCapture.h"

#include <boost/system/error_code.hpp>

#include <gmock/gmock.h>

#include <vector>

namespace RemoteSettingsAckTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::BCommand;
namespace RemoteSettingsHelper = kxhelper::RemoteSettingsHelper;

BCommand Payload()
{
  BCommand payload(7, 9, nullptr);
  payload.AddParamUInt(1, 42);
  return payload;
}

// Calls the wrapper and returns what reached the callback.
struct Outcome
{
  int calls = 0;
  boost::system::error_code error;
  BCommand payload;
};

Outcome Wrap(const BCommand& response, const boost::system::error_code& transport = boost::system::error_code())
{
  Outcome outcome;
  RemoteSettingsHelper::AckWrapper(
      [&outcome](const boost::system::error_code& error, const BCommand& payload) {
        ++outcome.calls;
        outcome.error = error;
        outcome.payload = payload;
      },
      transport, response);
  return outcome;
}

TEST(RemoteSettingsAck, CreateAckCommand)
{
  const BCommand plain = RemoteSettingsHelper::CreateAckCommand(0, L"", BCommand());
  EXPECT_EQ(plain.GetCommandType(), 1);
  EXPECT_EQ(plain.GetCommandClass(), 23);
  EXPECT_EQ(ToBytes(plain.GetParam(1)), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(plain.GetParamCount(), 2u); // parameter 1 and the class
  EXPECT_FALSE(plain.HasParam(250));

  const BCommand full = RemoteSettingsHelper::CreateAckCommand(-2, L"Hi", Payload());
  EXPECT_EQ(ToBytes(full.GetParam(1)), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ToBytes(full.GetParam(2)), (Bytes{'H', 0, 'i', 0, 0, 0}));
  EXPECT_EQ(ToBytes(full.GetParam(3)), ToBytes(Payload().Serialize()));

  // A payload needs both a type and a class.
  EXPECT_FALSE(RemoteSettingsHelper::CreateAckCommand(0, L"", BCommand(7)).HasParam(3));
  EXPECT_FALSE(RemoteSettingsHelper::CreateAckCommand(0, L"", BCommand(0, 9, nullptr)).HasParam(3));
}

TEST(RemoteSettingsAck, SuccessWithoutPayload)
{
  const Outcome outcome = Wrap(RemoteSettingsHelper::CreateAckCommand(0, L"", BCommand()));
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(outcome.error.category(), kxremotesettings::GetErrorCategory());
  EXPECT_EQ(outcome.payload, BCommand());
}

TEST(RemoteSettingsAck, ResultCodeAndPayload)
{
  const Outcome outcome = Wrap(RemoteSettingsHelper::CreateAckCommand(6, L"no", Payload()));
  EXPECT_EQ(outcome.error, kxremotesettings::make_error_code(kxremotesettings::PermissionDenied));
  EXPECT_EQ(outcome.error.message(), "Permission denied");
  EXPECT_EQ(outcome.payload, Payload());
}

TEST(RemoteSettingsAck, MalformedAcknowledgementsAreInvalidPayloads)
{
  zeliotest::LogCapture capture;
  const auto invalid = kxremotesettings::make_error_code(kxremotesettings::InvalidPayload);

  BCommand trailing = RemoteSettingsHelper::CreateAckCommand(6, L"", BCommand());
  Bytes bytes = ToBytes(Payload().Serialize());
  bytes.push_back(0);
  trailing.AddParamByteArray(3, Tuple(bytes));
  Outcome outcome = Wrap(trailing);
  EXPECT_EQ(outcome.error, invalid);
  EXPECT_EQ(outcome.payload, BCommand());
  EXPECT_TRUE(capture.Contains(L"RemoteSettingsHelper::AckWrapper(): deserialize of payload failed"));

  bytes.resize(bytes.size() - 3);
  trailing.AddParamByteArray(3, Tuple(bytes));
  EXPECT_EQ(Wrap(trailing).error, invalid);
  trailing.AddParamEmpty(3);
  EXPECT_EQ(Wrap(trailing).error, invalid);

  // A result code of the wrong length reads as 0.
  BCommand shortCode(1, 23, nullptr);
  shortCode.AddParamByteArray(1, Tuple(Bytes{6, 0}));
  EXPECT_FALSE(Wrap(shortCode).error);
  EXPECT_EQ(Wrap(BCommand(1, 23, nullptr)).error.value(), 0);
}

TEST(RemoteSettingsAck, OtherCommandsAreInvalidPayloads)
{
  zeliotest::LogCapture capture;
  for (const BCommand& response : {BCommand(2, 23, nullptr), BCommand(1, 22, nullptr), BCommand()})
  {
    capture.Clear();
    const Outcome outcome = Wrap(response);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.error, kxremotesettings::make_error_code(kxremotesettings::InvalidPayload));
    EXPECT_EQ(outcome.payload, BCommand());
    EXPECT_TRUE(capture.Contains(L"RemoteSettingsHelper::AckWrapper(): Invalid payload: " + response.ToString()))
        << capture.Texts().size();
  }
  EXPECT_TRUE(capture.Contains(L"RemoteSettingsHelper::AckWrapper(): Invalid payload: CC=0 CT=0"));
}

TEST(RemoteSettingsAck, TransportErrorsPassUntouched)
{
  zeliotest::LogCapture capture;
  const auto timeout = boost::system::error_code(110, boost::system::generic_category());
  const Outcome outcome = Wrap(RemoteSettingsHelper::CreateAckCommand(6, L"", Payload()), timeout);
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_EQ(outcome.error, timeout);
  EXPECT_EQ(outcome.payload, BCommand());
  EXPECT_TRUE(capture.Texts().empty());
  // No callback, no call.
  RemoteSettingsHelper::AckWrapper(RemoteSettingsHelper::AckCallback(), boost::system::error_code(), BCommand());
}

TEST(RemoteSettingsAck, ErrorCategoryMessages)
{
  const auto& category = kxremotesettings::GetErrorCategory();
  EXPECT_STREQ(category.name(), "RemoteSettings");
  const char* const messages[] = {
      "No error",
      "Invalid payload",
      "Invalid parameter",
      "Database error",
      "Policy, for which the request was made, was not found in the database",
      "Policy assignment, for which the request was made, was not found in the database",
      "Permission denied",
      "Invalid response",
      "Invalid PolicyID",
      "No RemoteSettingsKey found for account that made the request",
      "Internal error",
      "Unknown device",
      "No policy assigned to device or group",
  };
  for (int value = 0; value < 13; ++value)
  {
    EXPECT_EQ(category.message(value), messages[value]) << value;
    EXPECT_EQ(bool(kxremotesettings::make_error_code(value)), value != 0);
  }
  EXPECT_EQ(category.message(13), "unknown error: 13");
  EXPECT_EQ(category.message(-1), "unknown error: -1");
  EXPECT_EQ(&kxremotesettings::make_error_code(3).category(), &category);
}

} // namespace RemoteSettingsAckTests
