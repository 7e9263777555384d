// The reading convention every provider record follows, and the typed parameters the records
// share.
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/ChatCommands/AccountContext.h"
#include "Core/Helper/Identifiers/ChatRoomId.h"
#include "Core/Helper/Records/RecordConvention.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/ChatRecordTestHelpers.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace RecordConventionTests
{

using namespace ChatRecordTestHelpers;
using kxhelper::BCommandExtractor;
using kxhelper::RecordConvention;
using kxhelper::ChatCommands::AccountContext;
using kxhelper::ChatCommands::ChatRoomId;
using testing::ElementsAre;

// A record of class 7, type 9 with one required u32 below 100 in param 1 and an optional list of u32
// elements (each a class-7 type-10 record) in param 2.
struct Probe
{
  uint32_t value = 0;
  std::vector<uint32_t> elements;
};

uint32_t ReadElement(const ByteArrayTuple& bytes)
{
  BCommand command;
  if (!RecordConvention::ParseRecord(bytes, 7, 10, command))
    return 0;
  return command.GetParamUInt(1).second;
}

Probe ReadProbe(const ByteArrayTuple& bytes, std::vector<uint32_t>* invalidSeen = nullptr)
{
  return RecordConvention::Read<Probe>(
      bytes, 7, 9, L"Probe::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, Probe& probe) {
        const bool required = extractor.TryGetParamUInt(1, probe.value);
        extractor.TryGetParamVector(2, &ReadElement, probe.elements);
        return required && probe.value != 0 && probe.value < 100;
      },
      [invalidSeen](const Probe& readSoFar) {
        if (invalidSeen)
          invalidSeen->push_back(readSoFar.value);
      });
}

ByteArrayTuple Element(uint32_t value)
{
  BCommand element = Record(7, 10);
  element.AddParamUInt(1, value);
  return element.Serialize();
}

TEST(RecordConventionRead, ValidRecordWithListRoundTrips)
{
  BCommand command = RecordConvention::NewRecord(7, 9);
  command.AddParamUInt(1, 42);
  command.AddParamVector(2, std::vector<uint32_t>{5, 6}, &Element);
  const Probe probe = ReadProbe(command.Serialize());
  EXPECT_EQ(probe.value, 42u);
  EXPECT_THAT(probe.elements, ElementsAre(5u, 6u));
}

TEST(RecordConventionRead, NewRecordCarriesClassAndNoRequestId)
{
  const BCommand command = RecordConvention::NewRecord(25, 21);
  EXPECT_EQ(command.GetCommandType(), 21);
  EXPECT_EQ(command.GetCommandClass(), 25);
  EXPECT_THAT(ParamIds(command), ElementsAre(254));
}

TEST(RecordConventionRead, InvalidInputsGiveTheDefaultAndTheInvalidLine)
{
  BCommand valid = Record(7, 9);
  valid.AddParamUInt(1, 42);
  const std::vector<unsigned char> validBytes = ToBytes(valid.Serialize());
  std::vector<unsigned char> twoCommands = validBytes;
  twoCommands.insert(twoCommands.end(), validBytes.begin(), validBytes.end());
  BCommand otherType = Record(7, 8);
  otherType.AddParamUInt(1, 42);
  BCommand otherClass = Record(6, 9);
  otherClass.AddParamUInt(1, 42);
  BCommand zero = Record(7, 9);
  zero.AddParamUInt(1, 0);
  BCommand tooLarge = Record(7, 9);
  tooLarge.AddParamUInt(1, 100);
  BCommand wrongLength = Record(7, 9);
  wrongLength.AddParamByteArray(1, Bytes({1, 2}));

  struct Case
  {
    const char* name;
    ByteArrayTuple bytes;
    uint32_t readSoFar;
  };
  const std::vector<Case> cases = {
      {"empty", ByteArrayTuple(), 0},
      {"two concatenated commands", Bytes(twoCommands), 0},
      {"cut short", Bytes(std::vector<unsigned char>(validBytes.begin(), validBytes.end() - 1)), 0},
      {"right class, other type", otherType.Serialize(), 0},
      {"other class, right type", otherClass.Serialize(), 0},
      {"rule broken", zero.Serialize(), 0},
      {"rule broken after reading", tooLarge.Serialize(), 100},
      {"wrong length", wrongLength.Serialize(), 0},
  };
  for (const Case& c : cases)
  {
    std::vector<uint32_t> invalidSeen;
    const Probe probe = ReadProbe(c.bytes, &invalidSeen);
    EXPECT_EQ(probe.value, 0u) << c.name;
    EXPECT_THAT(invalidSeen, ElementsAre(c.readSoFar)) << c.name;
  }
}

TEST(RecordConventionRead, ListDecoderFailureIsLoggedAndGivesTheDefault)
{
  // A length field that promises more bytes than the list holds.
  const ByteArrayTuple brokenList = Bytes({9, 0, 0, 0, 1, 2});
  std::string decoderText;
  try
  {
    ByteArrayHelper::ByteArrayTupleToVector(brokenList, &ReadElement);
  }
  catch (const kxstd::CException& e)
  {
    decoderText = e.what();
  }
  ASSERT_FALSE(decoderText.empty());

  BCommand command = Record(7, 9);
  command.AddParamUInt(1, 42);
  command.AddParamByteArray(2, brokenList);
  zeliotest::LogCapture capture;
  std::vector<uint32_t> invalidSeen;
  const Probe probe = ReadProbe(command.Serialize(), &invalidSeen);
  EXPECT_EQ(probe.value, 0u);
  EXPECT_TRUE(invalidSeen.empty());
  EXPECT_THAT(capture.Texts(), ElementsAre(L"Probe::Deserialize: Deserialization failed exception: " +
                                           std::wstring(decoderText.begin(), decoderText.end())));
}

TEST(RecordConventionRead, ChatRecordsFollowIt)
{
  BCommand context = Record(25, 67);
  context.AddParamInt(1, 5);
  context.AddParamInt(2, 6);
  const std::vector<unsigned char> bytes = ToBytes(context.Serialize());
  EXPECT_EQ(AccountContext::Deserialize(Bytes(bytes)).AccountId, 5u);

  std::vector<unsigned char> twice = bytes;
  twice.insert(twice.end(), bytes.begin(), bytes.end());
  BCommand otherType = Record(25, 66);
  otherType.AddParamInt(1, 5);
  otherType.AddParamInt(2, 6);
  for (const ByteArrayTuple& input : {Bytes(twice), otherType.Serialize()})
  {
    zeliotest::LogCapture capture;
    const AccountContext read = AccountContext::Deserialize(input);
    EXPECT_EQ(read.AccountId, 0u);
    EXPECT_EQ(read.AccountSessionId, 0u);
    EXPECT_THAT(capture.Texts(), ElementsAre(L"AccountContext::Deserialize: Invalid AccountContext"));
  }
}

TEST(RecordConventionParams, EndpointRoomIdAndTime)
{
  const auto uuid = Uuid("0f8fad5b-d9cb-469f-a165-70867728950e");
  BCommand command = Record(25, 1);
  RecordConvention::AddParamEndpoint(command, 1, ChatEndpoint(4711, ChatEndpointType::Account));
  RecordConvention::AddParamRoomId(command, 2, 3, ChatRoomId(uuid, 0xFFFFFFFF));
  RecordConvention::AddParamTime(command, 4, Time("20240131T235959"));
  RecordConvention::AddParamTime(command, 5, boost::posix_time::ptime());
  AddEndpoint(command, 6, 4711, 4);
  command.AddParamGuid(7, uuid);
  command.AddParamUTF8(8, "2024-01-31");

  EXPECT_THAT(ToBytes(command.GetParam(3)), ElementsAre(0xFF, 0xFF, 0xFF, 0xFF));
  EXPECT_EQ(command.GetParamUTF8(4).second, "20240131T235959");

  const BCommandExtractor extractor(command);
  ChatEndpoint endpoint;
  EXPECT_TRUE(RecordConvention::TryGetParamEndpoint(extractor, 1, endpoint));
  EXPECT_EQ(endpoint, ChatEndpoint(4711, ChatEndpointType::Account));
  EXPECT_FALSE(RecordConvention::TryGetParamEndpoint(extractor, 6, endpoint));
  EXPECT_FALSE(RecordConvention::TryGetParamEndpoint(extractor, 4, endpoint));
  EXPECT_EQ(endpoint, ChatEndpoint(4711, ChatEndpointType::Account));

  ChatRoomId roomId;
  EXPECT_TRUE(RecordConvention::TryGetParamRoomId(extractor, 2, 3, roomId));
  EXPECT_EQ(roomId, ChatRoomId(uuid, 0xFFFFFFFF));
  // The uuid read before the version failed stays, for the "Invalid" line.
  roomId = ChatRoomId();
  EXPECT_FALSE(RecordConvention::TryGetParamRoomId(extractor, 7, 9, roomId));
  EXPECT_EQ(roomId, ChatRoomId(uuid, 0));

  boost::posix_time::ptime time;
  EXPECT_TRUE(RecordConvention::TryGetParamTimeSet(extractor, 4, time));
  EXPECT_EQ(time, Time("20240131T235959"));
  zeliotest::LogCapture capture;
  EXPECT_FALSE(RecordConvention::TryGetParamTimeSet(extractor, 5, time)); // not-a-date-time
  EXPECT_FALSE(RecordConvention::TryGetParamTimeSet(extractor, 8, time)); // does not parse
  EXPECT_FALSE(RecordConvention::TryGetParamTimeSet(extractor, 9, time)); // absent
  EXPECT_EQ(time, Time("20240131T235959"));
}

} // namespace RecordConventionTests
