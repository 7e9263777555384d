#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteBudget.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/DataStream/CCmdDataStreamHeaderWriter.h"
#include "Core/Helper/Parser/BCommandParser.h"
#include "Core/Helper/Parser/BCommandParserFactory.h"
#include "Core/Helper/Parser/DoubleLayeredDataBCommandParser.h"
#include "Core/Helper/Parser/StreamAttachedDataParser.h"
#include "Core/Helper/StreamData/IStreamData.h"
#include "Core/Helper/StreamData/StreamDataFactory.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScopedBudgetLimit.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace IncrementalParserTests
{

using Bytes = std::vector<unsigned char>;
using kxhelper::BCommand;
using kxhelper::BCommandParser;
using kxhelper::DoubleLayeredDataBCommandParser;
namespace kind = kxhelper::StreamCompressionType;

Bytes Serialized(const BCommand& command)
{
  const kxhelper::ByteArrayTuple tuple = command.Serialize();
  return Bytes(tuple.get<1>().get(), tuple.get<1>().get() + tuple.get<0>());
}

void Feed(kxhelper::IBCommandParser& parser, const Bytes& bytes)
{
  parser.Feed(bytes.data(), bytes.size(), nullptr, 0);
}

std::vector<boost::shared_ptr<BCommand>> Drain(kxhelper::IBCommandParser& parser)
{
  std::vector<boost::shared_ptr<BCommand>> commands;
  while (boost::shared_ptr<BCommand> command = parser.GetNextCommand())
    commands.push_back(command);
  return commands;
}

TEST(IncrementalParser, CommandWithoutParametersGetsTheFirstFlag)
{
  BCommandParser parser(kind::None);
  Feed(parser, {0x07, 0x00});
  const boost::shared_ptr<BCommand> command = parser.GetNextCommand();
  ASSERT_TRUE(command);
  EXPECT_EQ(command->GetCommandType(), 7);
  EXPECT_EQ(command->GetParamCount(), 0u);
  EXPECT_EQ(command->GetStreamFlags(), 1);
  EXPECT_FALSE(parser.GetNextCommand());
  EXPECT_TRUE(parser.IsIdle());
}

TEST(IncrementalParser, CommandSplitOverTwoFeeds)
{
  BCommandParser parser(kind::None);
  Feed(parser, {0x07, 0x01, 0x03});
  EXPECT_FALSE(parser.GetNextCommand());
  EXPECT_FALSE(parser.IsIdle());
  Feed(parser, {0x02, 0x00, 0x00, 0x00, 0xAA, 0xBB});
  const boost::shared_ptr<BCommand> command = parser.GetNextCommand();
  ASSERT_TRUE(command);
  EXPECT_EQ(command->GetCommandType(), 7);
  const kxhelper::ByteArrayTuple param = command->GetParam(3);
  ASSERT_EQ(param.get<0>(), 2u);
  EXPECT_EQ(param.get<1>()[0], 0xAA);
  EXPECT_EQ(param.get<1>()[1], 0xBB);
}

TEST(IncrementalParser, FirstFlagLastsUntilNothingIsLeftOver)
{
  BCommandParser parser(kind::None);
  Feed(parser, {0x01, 0x00, 0x02, 0x00});
  const auto firstTwo = Drain(parser);
  ASSERT_EQ(firstTwo.size(), 2u);
  EXPECT_EQ(firstTwo[0]->GetStreamFlags(), 1);
  EXPECT_EQ(firstTwo[1]->GetStreamFlags(), 1);
  Feed(parser, {0x03, 0x00});
  const auto third = Drain(parser);
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0]->GetStreamFlags(), 0);

  // AddFlags goes to the first command completed after it only.
  parser.AddFlags(0x0010);
  Feed(parser, {0x04, 0x00, 0x05, 0x00});
  const auto flagged = Drain(parser);
  ASSERT_EQ(flagged.size(), 2u);
  EXPECT_EQ(flagged[0]->GetStreamFlags(), 0x0010);
  EXPECT_EQ(flagged[1]->GetStreamFlags(), 0);

  parser.Clear();
  parser.AddFlags(0x0010);
  Feed(parser, {0x04, 0x00, 0x05, 0x00});
  const auto afterClear = Drain(parser);
  ASSERT_EQ(afterClear.size(), 2u);
  EXPECT_EQ(afterClear[0]->GetStreamFlags(), 0x0011);
  EXPECT_EQ(afterClear[1]->GetStreamFlags(), 0x0001);
}

TEST(IncrementalParser, EmptyAndRepeatedParameters)
{
  BCommandParser parser(kind::None);
  // Parameter 5 empty, parameter 3 given twice: the later value stands.
  Feed(parser, {0x09, 0x03, 0x05, 0, 0, 0, 0, 0x03, 1, 0, 0, 0, 0x11, 0x03, 1, 0, 0, 0, 0x22});
  const boost::shared_ptr<BCommand> command = parser.GetNextCommand();
  ASSERT_TRUE(command);
  EXPECT_TRUE(command->HasParam(5));
  EXPECT_EQ(command->GetParam(5).get<0>(), 0u);
  EXPECT_EQ(command->GetParamByte(3).second, 0x22);
  EXPECT_EQ(command->GetParamCount(), 2u);
}

TEST(IncrementalParser, IdleAndClearAndReset)
{
  BCommandParser parser(kind::None);
  EXPECT_TRUE(parser.IsIdle());
  Feed(parser, {0x07});
  EXPECT_FALSE(parser.GetNextCommand());
  EXPECT_FALSE(parser.IsIdle());
  parser.Clear();
  EXPECT_TRUE(parser.IsIdle());

  Feed(parser, {0x07, 0x01, 0x03, 0x02});
  EXPECT_FALSE(parser.GetNextCommand());
  parser.Reset();
  EXPECT_TRUE(parser.IsIdle());
  Feed(parser, {0x08, 0x00});
  const boost::shared_ptr<BCommand> command = parser.GetNextCommand();
  ASSERT_TRUE(command);
  EXPECT_EQ(command->GetCommandType(), 8);
  EXPECT_EQ(command->GetStreamFlags(), 1);
  EXPECT_EQ(parser.GetCompression(), kind::None);
}

TEST(IncrementalParser, RandomCommandsInRandomPiecesForEachCompression)
{
  for (kxhelper::StreamCompression compression : {kind::None, kind::ZLibLevel6, kind::LZ4, kind::LzmaFast})
  {
    std::mt19937 random(compression);
    std::vector<BCommand> sent;
    Bytes plain;
    for (int i = 0; i < 60; ++i)
    {
      BCommand command(static_cast<uint8_t>(random()));
      const int params = static_cast<int>(random() % 6);
      for (int p = 0; p < params; ++p)
      {
        Bytes value(i % 17 == 0 ? 40000 : random() % 50);
        for (unsigned char& b : value)
          b = static_cast<unsigned char>(random());
        if (value.empty())
          command.AddParamEmpty(static_cast<uint8_t>(random()));
        else
          command.AddParam(static_cast<uint8_t>(random()), value.data(), value.size());
      }
      const Bytes bytes = Serialized(command);
      plain.insert(plain.end(), bytes.begin(), bytes.end());
      sent.push_back(command);
    }

    const boost::shared_ptr<kxhelper::IStreamData> compressor =
        kxhelper::StreamDataFactory::Implementation::Create(0, compression, false);
    ASSERT_TRUE(compressor);
    BCommandParser parser(compression);
    std::vector<boost::shared_ptr<BCommand>> received;
    for (size_t at = 0; at < plain.size();)
    {
      const size_t piece = std::min<size_t>(plain.size() - at, 1 + random() % 3000);
      compressor->AddData(plain.data() + at, piece, true);
      at += piece;
      Bytes wire(compressor->GetSize());
      if (!wire.empty())
      {
        ASSERT_TRUE(compressor->GetData(wire.data(), wire.size()));
      }
      Feed(parser, wire);
      for (const auto& command : Drain(parser))
        received.push_back(command);
    }
    ASSERT_EQ(received.size(), sent.size()) << compression;
    for (size_t i = 0; i < sent.size(); ++i)
      EXPECT_TRUE(*received[i] == sent[i]) << compression << " " << i;
    EXPECT_TRUE(parser.IsIdle());
    EXPECT_FALSE(parser.HasFailed());
  }
}

TEST(IncrementalParser, OversizedCommandFailsTheStreamInsteadOfWaiting)
{
  zeliotest::LogCapture capture;
  BCommandParser parser(kind::None, 100, 1000);
  // 2 + 5 + 93 = 100 bytes is the largest command allowed.
  Bytes fits = {0x01, 0x01, 0x01, 93, 0, 0, 0};
  fits.resize(100, 0x5A);
  Feed(parser, fits);
  EXPECT_TRUE(parser.GetNextCommand());

  Feed(parser, {0x01, 0x02, 0x01, 10, 0, 0, 0});
  Feed(parser, Bytes(10, 0));
  Feed(parser, {0x02, 84, 0, 0, 0}); // 2 + 15 + 5 + 84 = 106 bytes
  EXPECT_FALSE(parser.GetNextCommand());
  EXPECT_TRUE(parser.HasFailed());
  EXPECT_TRUE(capture.Contains(L"BCommandParser: command too long (106 bytes), stream data dropped"));

  // Whatever follows is dropped: it cannot be trusted to be in step.
  Feed(parser, {0x07, 0x00});
  EXPECT_FALSE(parser.GetNextCommand());
  EXPECT_TRUE(parser.IsIdle());

  parser.Clear();
  EXPECT_FALSE(parser.HasFailed());
  Feed(parser, {0x07, 0x00});
  EXPECT_TRUE(parser.GetNextCommand());
}

TEST(IncrementalParser, HugeParameterLengthFailsAtOnceWithTheDefaultCap)
{
  BCommandParser parser(kind::None);
  Feed(parser, {0x01, 0x01, 0x01, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_FALSE(parser.GetNextCommand());
  EXPECT_TRUE(parser.HasFailed());

  BCommandParser atCap(kind::None);
  const uint32_t largest = static_cast<uint32_t>(BCommandParser::DefaultMaxCommandSize - 7);
  Feed(atCap, {0x01, 0x01, 0x01, static_cast<unsigned char>(largest), static_cast<unsigned char>(largest >> 8),
               static_cast<unsigned char>(largest >> 16), static_cast<unsigned char>(largest >> 24)});
  EXPECT_FALSE(atCap.GetNextCommand());
  EXPECT_FALSE(atCap.HasFailed()); // waits for its bytes
}

TEST(IncrementalParser, TooManyUnreadBytesFailTheStream)
{
  BCommandParser parser(kind::None, 1000, 64);
  Feed(parser, Bytes(60, 0));
  EXPECT_FALSE(parser.HasFailed());
  Feed(parser, Bytes(5, 0));
  EXPECT_TRUE(parser.HasFailed());
  EXPECT_TRUE(parser.IsIdle());
  parser.Reset();
  EXPECT_FALSE(parser.HasFailed());
}

TEST(IncrementalParser, CorruptCompressedInputFailsTheStream)
{
  BCommandParser parser(kind::ZLibLevel6);
  Feed(parser, Bytes(64, 0xFF));
  EXPECT_FALSE(parser.GetNextCommand());
  EXPECT_TRUE(parser.HasFailed());
  parser.Reset();
  EXPECT_FALSE(parser.HasFailed());
}

// ---- Double-layered streams --------------------------------------------------------------

Bytes AttachedCommand(int param253)
{
  BCommand command(33);
  command.AddParamUInt(1, 0xC0FFEE);
  if (param253 >= 0)
    command.AddParamByte(253, static_cast<uint8_t>(param253));
  return Serialized(command);
}

TEST(IncrementalParser, AttachedOnlyCommandsNeedBit7AndParameter253)
{
  struct Case
  {
    int param253;     // -1: absent
    int expectedType; // -1: no command
  };
  for (const Case& c : std::vector<Case>{{1, 86}, {2, 87}, {3, 85}, {0, -1}, {4, -1}, {-1, -1}})
  {
    DoubleLayeredDataBCommandParser parser(kind::None);
    parser.AddFlags(0x0080);
    const Bytes attached = AttachedCommand(c.param253);
    parser.Feed(nullptr, 0, attached.data(), attached.size());
    const boost::shared_ptr<BCommand> result = parser.GetNextCommand();
    if (c.expectedType < 0)
    {
      EXPECT_FALSE(result) << c.param253;
      continue;
    }
    ASSERT_TRUE(result) << c.param253;
    EXPECT_EQ(result->GetCommandType(), c.expectedType);
    EXPECT_EQ(result->GetCommandClass(), 4);
    EXPECT_FALSE(result->HasParam(250));
    ASSERT_TRUE(result->GetAttachedCommand());
    EXPECT_EQ(result->GetAttachedCommand()->GetParamUInt(1).second, 0xC0FFEEu);
  }

  // Without bit 7 the attached command is lost, and bit 7 lasts for one call only.
  DoubleLayeredDataBCommandParser parser(kind::None);
  const Bytes attached = AttachedCommand(2);
  parser.Feed(nullptr, 0, attached.data(), attached.size());
  EXPECT_FALSE(parser.GetNextCommand());
  parser.AddFlags(0x0080);
  EXPECT_FALSE(parser.GetNextCommand());
  EXPECT_TRUE(parser.IsIdle());
  parser.Feed(nullptr, 0, attached.data(), attached.size());
  EXPECT_FALSE(parser.GetNextCommand());
}

TEST(IncrementalParser, AttachedCommandRidesOnTheMainCommand)
{
  DoubleLayeredDataBCommandParser parser(kind::ZLibLevel1);
  EXPECT_EQ(parser.GetCompression(), kind::ZLibLevel1);
  const Bytes main = Serialized(BCommand(12));
  const boost::shared_ptr<kxhelper::IStreamData> compressor =
      kxhelper::StreamDataFactory::Implementation::Create(0, kind::ZLibLevel1, false);
  compressor->AddData(main.data(), main.size(), true);
  Bytes wire(compressor->GetSize());
  compressor->GetData(wire.data(), wire.size());
  const Bytes attached = AttachedCommand(-1);
  parser.Feed(wire.data(), wire.size(), attached.data(), attached.size());
  const boost::shared_ptr<BCommand> result = parser.GetNextCommand();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->GetCommandType(), 12);
  ASSERT_TRUE(result->GetAttachedCommand());
  EXPECT_EQ(result->GetAttachedCommand()->GetCommandType(), 33);
  EXPECT_TRUE(parser.IsIdle());
}

TEST(IncrementalParser, DoubleLayeredFailsWhenEitherLayerFails)
{
  DoubleLayeredDataBCommandParser parser(kind::None, 100, 1000);
  const Bytes huge = {0x01, 0x01, 0x01, 0xFF, 0xFF, 0, 0};
  parser.Feed(nullptr, 0, huge.data(), huge.size());
  EXPECT_FALSE(parser.GetNextCommand());
  EXPECT_TRUE(parser.HasFailed());
  parser.Clear();
  EXPECT_FALSE(parser.HasFailed());
}

// ---- Budgets and failure reports ------------------------------------------------------------

// Lowers what all parsers of the process may hold together, for one test.
class ScopedProcessBudget : public zeliotest::ScopedBudgetLimit
{
public:
  explicit ScopedProcessBudget(uint64_t headroom)
    : ScopedBudgetLimit(BCommandParser::GetProcessBudget(), headroom)
  {
  }
};

TEST(IncrementalParser, BothLayersTogetherStayWithinOneBudget)
{
  // A command whose first parameter (60 bytes) is complete and whose second has 10 of 30 bytes:
  // the parameter bytes taken into the unfinished command count as held.
  Bytes partial = {0x01, 0x02, 0x01, 60, 0, 0, 0};
  partial.resize(partial.size() + 60, 0x11);
  const Bytes secondHeader = {0x02, 30, 0, 0, 0};
  partial.insert(partial.end(), secondHeader.begin(), secondHeader.end());
  partial.resize(partial.size() + 10, 0x22);

  struct Case
  {
    const char* name;
    Bytes main;
    uint64_t mainHeld;
    size_t attached;
    bool failed;
  };
  const std::vector<Case> cases = {
      {"main alone at the budget", Bytes(100, 0), 100, 0, false},
      {"attached alone at the budget", {}, 0, 100, false},
      {"both at the budget", Bytes(60, 0), 60, 40, false},
      {"both over it, each under it", Bytes(60, 0), 60, 41, true},
      {"partial command and attached bytes at the budget", partial, 70, 30, false},
      {"partial command and attached bytes over it", partial, 70, 31, true},
  };
  const uint64_t before = BCommandParser::GetProcessBudget().GetUsed();
  for (const Case& c : cases)
  {
    zeliotest::LogCapture capture;
    DoubleLayeredDataBCommandParser parser(kind::None, 1000, 100);
    parser.Feed(c.main.data(), c.main.size(), nullptr, 0);
    if (c.main == partial)
    {
      EXPECT_FALSE(parser.GetNextCommand()) << c.name;
    }
    const Bytes attached(c.attached, 0x05); // an incomplete command of type 5
    parser.Feed(nullptr, 0, attached.data(), attached.size());
    EXPECT_EQ(parser.HasFailed(), c.failed) << c.name;
    EXPECT_EQ(capture.ContainsSubstring(L"BCommandParser: too many unread bytes"), c.failed) << c.name;
    // The failed layer has given its bytes back at once.
    EXPECT_EQ(BCommandParser::GetProcessBudget().GetUsed(), before + c.mainHeld + (c.failed ? 0 : c.attached))
        << c.name;
  }
  EXPECT_EQ(BCommandParser::GetProcessBudget().GetUsed(), before);
}

TEST(IncrementalParser, ParsersTogetherStayWithinTheProcessBudget)
{
  // Each parser may hold 300 bytes, all of them together 1000: six streams of 150 bytes fit, the
  // seventh does not, whichever kind of parser holds them.
  struct Case
  {
    const char* name;
    bool doubleLayered;
    size_t streams;
    int firstFailing; // -1: none
  };
  const std::vector<Case> cases = {
      {"plain streams under the budget", false, 6, -1},
      {"plain streams over it", false, 9, 6},
      {"double-layered streams over it", true, 9, 6},
  };
  for (const Case& c : cases)
  {
    zeliotest::LogCapture capture;
    const uint64_t before = BCommandParser::GetProcessBudget().GetUsed();
    ScopedProcessBudget budget(1000);
    std::vector<std::unique_ptr<kxhelper::IBCommandParser>> parsers;
    std::vector<std::wstring> reasons;
    for (size_t i = 0; i < c.streams; ++i)
    {
      if (c.doubleLayered)
        parsers.emplace_back(new DoubleLayeredDataBCommandParser(kind::None, 1000, 300));
      else
        parsers.emplace_back(new BCommandParser(kind::None, 1000, 300));
      parsers.back()->SetFailureHandler([&reasons](const std::wstring& reason) { reasons.push_back(reason); });
      const Bytes bytes(75, 0x05);
      parsers.back()->Feed(bytes.data(), bytes.size(), nullptr, 0);
      if (c.doubleLayered)
        parsers.back()->Feed(nullptr, 0, bytes.data(), bytes.size());
      else
        parsers.back()->Feed(bytes.data(), bytes.size(), nullptr, 0);
      const bool shouldFail = c.firstFailing >= 0 && i >= static_cast<size_t>(c.firstFailing);
      EXPECT_EQ(parsers.back()->HasFailed(), shouldFail) << c.name << " " << i;
    }
    const size_t failing = c.firstFailing < 0 ? 0 : c.streams - c.firstFailing;
    EXPECT_EQ(reasons, std::vector<std::wstring>(failing, L"too many unread bytes")) << c.name;

    // A stream that lets go of its bytes makes room for another.
    if (failing != 0)
    {
      parsers[0]->Clear();
      parsers.back()->Clear();
      const Bytes bytes(150, 0x05);
      parsers.back()->Feed(bytes.data(), bytes.size(), nullptr, 0);
      EXPECT_FALSE(parsers.back()->HasFailed()) << c.name;
    }
    parsers.clear();
    EXPECT_EQ(BCommandParser::GetProcessBudget().GetUsed(), before) << c.name;
  }
}

TEST(IncrementalParser, FailureIsToldOnceWithItsReason)
{
  const Bytes tooLong = {0x01, 0x01, 0x01, 0xFF, 0xFF, 0, 0}; // a 65535-byte parameter
  const Bytes tooMany(200, 0x05);
  const Bytes corrupt(64, 0xFF);
  struct Case
  {
    const char* name;
    std::function<kxhelper::IBCommandParser*()> make;
    Bytes main;
    Bytes attached;
    std::wstring reason;
    // A decompressor that met bad input stays failed through Clear; only Reset restarts it.
    bool clearEndsIt;
  };
  const std::vector<Case> cases = {
      {"command too long",
       [] { return new BCommandParser(kind::None, 100, 150); },
       tooLong,
       {},
       L"command too long",
       true},
      {"too many unread bytes",
       [] { return new BCommandParser(kind::None, 100, 150); },
       tooMany,
       {},
       L"too many unread bytes",
       true},
      {"undecodable compressed bytes",
       [] { return new BCommandParser(kind::ZLibLevel6, 100, 150); },
       corrupt,
       {},
       L"stream data failed",
       false},
      {"attached layer",
       [] { return new DoubleLayeredDataBCommandParser(kind::None, 100, 150); },
       {},
       tooLong,
       L"command too long",
       true},
      {"both layers", [] { return new DoubleLayeredDataBCommandParser(kind::ZLibLevel6, 100, 1000); }, corrupt, tooLong,
       L"stream data failed", false},
  };
  for (const Case& c : cases)
  {
    zeliotest::LogCapture capture;
    std::unique_ptr<kxhelper::IBCommandParser> parser(c.make());
    std::vector<std::wstring> reasons;
    bool failedInHandler = false;
    parser->SetFailureHandler([&](const std::wstring& reason) {
      reasons.push_back(reason);
      // Called with no parser lock held: the owner may use the parser at once.
      parser->IsIdle();
      failedInHandler = parser->HasFailed();
    });
    const auto feedAndRead = [&] {
      parser->Feed(c.main.data(), c.main.size(), c.attached.data(), c.attached.size());
      for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(parser->GetNextCommand()) << c.name;
    };

    feedAndRead();
    feedAndRead();
    EXPECT_TRUE(parser->HasFailed()) << c.name;
    EXPECT_EQ(reasons, std::vector<std::wstring>{c.reason}) << c.name;
    EXPECT_TRUE(failedInHandler) << c.name;

    parser->Clear();
    EXPECT_EQ(parser->HasFailed(), !c.clearEndsIt) << c.name;
    feedAndRead();
    EXPECT_EQ(reasons.size(), c.clearEndsIt ? 2u : 1u) << c.name;

    parser->Reset();
    EXPECT_FALSE(parser->HasFailed()) << c.name;
    feedAndRead();
    EXPECT_EQ(reasons.size(), c.clearEndsIt ? 3u : 2u) << c.name;
  }
}

TEST(IncrementalParser, FactoryMakesTheRightParser)
{
  kxhelper::BCommandParserFactory factory;
  const boost::shared_ptr<kxhelper::IBCommandParser> single = factory.CreateParser(false, kind::ZLibLevel3);
  const boost::shared_ptr<kxhelper::IBCommandParser> layered = factory.CreateParser(true, kind::ZLibLevel9);
  EXPECT_TRUE(boost::dynamic_pointer_cast<BCommandParser>(single));
  EXPECT_TRUE(boost::dynamic_pointer_cast<DoubleLayeredDataBCommandParser>(layered));
  EXPECT_EQ(single->GetCompression(), kind::ZLibLevel3);
  EXPECT_EQ(layered->GetCompression(), kind::ZLibLevel9);

  // An unknown kind has no store: it yields nothing and does not crash.
  BCommandParser unknown(99);
  Feed(unknown, {0x07, 0x00});
  EXPECT_FALSE(unknown.GetNextCommand());
  EXPECT_TRUE(unknown.IsIdle());
}

// ---- Attached data of stream packets ---------------------------------------------------------

kxhelper::CCommand LayeredPacket(uint16_t type, uint16_t headerLength, const Bytes& attached, const Bytes& data)
{
  kxhelper::CCommand command(type);
  command.AllocateData(headerLength + attached.size() + data.size());
  std::memset(command.GetData(), 0xEE, headerLength);
  CCmdDataStreamHeaderWriter writer(command);
  writer.SetHeaderLength(headerLength);
  writer.SetFlags(0);
  writer.SetPacketId(1);
  writer.SetStreamId(2);
  writer.SetSecondaryPacketId(1);
  writer.SetBucketIndex(0);
  writer.SetAttachedDataSize(static_cast<uint32_t>(attached.size()));
  if (!attached.empty())
    std::memcpy(command.GetData() + headerLength, attached.data(), attached.size());
  if (!data.empty())
    std::memcpy(command.GetData() + headerLength + attached.size(), data.data(), data.size());
  return command;
}

TEST(IncrementalParser, ExtractsAttachedDataOfStreamPackets)
{
  for (uint16_t type : {118, 119})
  {
    const uint16_t fixed = type == 118 ? 16 : 24;
    BCommandParser parser(kind::None);
    const boost::shared_ptr<BCommand> command = StreamAttachedDataParser::ExtractFromCCommand(
        parser, LayeredPacket(type, fixed, AttachedCommand(1), {0x01, 0x02, 0x03}));
    ASSERT_TRUE(command) << type;
    EXPECT_EQ(command->GetCommandType(), 33);
    EXPECT_EQ(command->GetParamByte(253).second, 1);

    // No attached data: nothing is fed, and the parser's next command (none) is the result.
    EXPECT_FALSE(StreamAttachedDataParser::ExtractFromCCommand(parser, LayeredPacket(type, fixed, {}, {0x01})));
  }

  // A header longer than the fixed size: the attached data starts where the header ends.
  BCommandParser parser(kind::None);
  const boost::shared_ptr<BCommand> extended =
      StreamAttachedDataParser::ExtractFromCCommand(parser, LayeredPacket(118, 20, AttachedCommand(3), {}));
  ASSERT_TRUE(extended);
  EXPECT_EQ(extended->GetParamByte(253).second, 3);
  EXPECT_TRUE(parser.IsIdle());
}

TEST(IncrementalParser, InvalidPacketGivesNothingAndALogLine)
{
  zeliotest::LogCapture capture;
  BCommandParser parser(kind::None);
  const Bytes payload = {16, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 50, 0, 0, 0};
  EXPECT_FALSE(StreamAttachedDataParser::ExtractFromCCommand(parser, kxhelper::CCommand(118, payload.data(), 16)));
  EXPECT_FALSE(StreamAttachedDataParser::ExtractFromCCommand(parser, kxhelper::CCommand(57, payload.data(), 16)));
  EXPECT_THAT(capture.Texts(),
              testing::ElementsAre(L"StreamAttachedDataParser::ExtractFromCCommand() exception: "
                                   L"CCmdDataStream::AttachedDataValidityCheck(): buffer size (16) too small. Attached "
                                   L"data size: 50 Header size: 16",
                                   L"StreamAttachedDataParser::ExtractFromCCommand() exception: "
                                   L"CCmdDataStream::ValidityCheck(): wrong command type: 57"));
  EXPECT_TRUE(parser.IsIdle());
}

} // namespace IncrementalParserTests
