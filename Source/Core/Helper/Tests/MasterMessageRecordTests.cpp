#include "Core/Helper/ServerMessages/CMessageLayer.h"
#include "Core/Helper/ServerMessages/MasterMessage.h"
#include "Core/Helper/Tests/MasterMessageTestSupport.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace MasterMessageRecordTestsDetail
{

using kxhelper::CButtonPropertiesType;
using mastermessagetest::Bytes;

CButtonPropertiesType::ButtonProperties Decode(const Bytes& bytes)
{
  return CButtonPropertiesType::ButtonPropertiesFromBytes(kxhelper::MakeByteArrayTuple(bytes));
}

TEST(MasterMessageButton, DecodesAFullEntryAndIgnoresTrailingBytes)
{
  Bytes entry = mastermessagetest::ButtonEntry(3, 4, L"Open", L"https://example.org/", 30, 0xA5A5A5A5);
  entry.push_back(0xFF);
  const auto button = Decode(entry);
  EXPECT_EQ(3u, button.ButtonId);
  EXPECT_EQ(0xA5A5A5A5u, button.Reserved);
  EXPECT_EQ(4u, button.Action);
  EXPECT_EQ(L"Open", button.Text);
  EXPECT_EQ(L"https://example.org/", button.ActionArgument);
  EXPECT_EQ(30u, button.TimerSeconds);
}

TEST(MasterMessageButton, MissingBytesReadAsZero)
{
  const Bytes full = mastermessagetest::ButtonEntry(1, 2, L"", L"", 0);
  const auto twelve = Decode(Bytes(full.begin(), full.begin() + 12));
  EXPECT_EQ(1u, twelve.ButtonId);
  EXPECT_EQ(2u, twelve.Action);
  EXPECT_TRUE(twelve.Text.empty());
  EXPECT_TRUE(twelve.ActionArgument.empty());
  EXPECT_EQ(0u, twelve.TimerSeconds);

  // Text length 3 and one code unit, then the entry ends.
  Bytes cut(full.begin(), full.begin() + 12);
  mastermessagetest::PutLE(cut, 3, 2);
  mastermessagetest::PutLE(cut, L'x', 2);
  const auto truncated = Decode(cut);
  EXPECT_EQ((std::wstring{L'x', 0, 0}), truncated.Text);
  EXPECT_TRUE(truncated.ActionArgument.empty());
  EXPECT_EQ(0u, truncated.TimerSeconds);

  // A partly present number keeps its bytes; nothing at all decodes to zeros.
  EXPECT_EQ(0x0201u, Decode(Bytes{0x01, 0x02}).ButtonId);
  EXPECT_EQ(0u, Decode(Bytes{}).ButtonId);
  // The largest announced length still yields that many characters, without reading past the end.
  Bytes huge(12, 0);
  mastermessagetest::PutLE(huge, 0xFFFF, 2);
  EXPECT_EQ(0xFFFFu, Decode(huge).Text.size());
}

TEST(MasterMessageText, ReplacesBackslashNPairs)
{
  const struct
  {
    std::wstring in;
    std::wstring out;
  } cases[] = {
      {L"a\\nb", L"a\nb"}, {L"\\\\n", L"\\\n"}, {L"\\n\\n", L"\n\n"}, {L"\\", L"\\"}, {L"n\\", L"n\\"}, {L"", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.out, kxgui::ReplaceNewlineEscapes(c.in)) << std::string(c.in.begin(), c.in.end());
}

TEST(MasterMessageValidity, FollowsDisplayTypeUrlAndWindowRules)
{
  const struct
  {
    uint32_t displayType;
    std::wstring url;
    uint32_t height;
    uint32_t width;
    std::wstring text;
    bool valid;
  } cases[] = {
      {1, L"", 0, 0, L"", true},
      {4, L"", 0, 0, L"", true},
      {2, L"https://a", 5000, 5000, L"", true},
      {2, L"http://a", 1, 1, L"", true},
      {2, L"www.a", 10, 10, L"", true},
      {2, L"ftp://a", 10, 10, L"", false},
      {2, L"HTTPS://a", 10, 10, L"", false},
      {2, L" https://a", 10, 10, L"", false},
      {2, L"https://a", 5001, 10, L"", false},
      {2, L"https://a", 10, 0, L"", false},
      {5, L"", 0, 0, L"", false},
      {5, L"", 0, 0, L"data", true},
      {0, L"", 0, 0, L"x", false},
      {3, L"", 0, 0, L"x", false},
      {6, L"", 0, 0, L"x", false},
  };
  for (const auto& c : cases)
  {
    kxgui::MasterMessage message;
    message.displayType = c.displayType;
    message.url = c.url;
    message.windowHeight = c.height;
    message.windowWidth = c.width;
    message.text = c.text;
    EXPECT_EQ(c.valid, kxgui::IsMessageValid(message))
        << c.displayType << " " << std::string(c.url.begin(), c.url.end()) << " " << c.height << "x" << c.width;
  }

  kxgui::MasterMessage withButton;
  withButton.displayType = 1;
  withButton.buttons.push_back({1, 0, CButtonPropertiesType::ActionBrowser, 0, L"Go", L"file:///etc/passwd"});
  EXPECT_FALSE(kxgui::IsMessageValid(withButton));
  withButton.buttons.back().ActionArgument = L"https://example.org";
  EXPECT_TRUE(kxgui::IsMessageValid(withButton));
}

TEST(MasterMessageRecord, ReadsEveryFieldOfAReply)
{
  mastermessagetest::Reply reply;
  reply.text = L"one\\ntwo";
  reply.title = L"T\\n";
  reply.displayType = 2;
  reply.url = L"https://example.org/@@id@@";
  reply.height = 300;
  reply.width = 400;
  reply.target = 2;
  reply.dontShow = true;
  reply.buttons = {mastermessagetest::ButtonEntry(1, 4, L"Go", L"https://x", 5),
                   mastermessagetest::ButtonEntry(2, 2, L"Close", L"")};
  kxhelper::BCommand command = reply.Build();
  command.AddParamString(22, L"x\\ny");
  command.AddParamString(27, L"e27");
  command.AddParamString(31, L"e31");
  command.AddParamUInt(29, 99);

  const auto message = kxgui::CMessageLayer::GetMessageParametersFromBCommand(command);
  EXPECT_EQ(L"one\ntwo", message.text);
  EXPECT_EQ(L"T\n", message.title);
  EXPECT_EQ(L"https://example.org/@@id@@", message.url);
  EXPECT_EQ(L"x\ny", message.extraText22);
  EXPECT_EQ(L"e27", message.extraText27);
  EXPECT_EQ(L"e31", message.extraText31);
  EXPECT_EQ(99u, message.value29);
  EXPECT_EQ(12u, message.messageId);
  EXPECT_EQ(2u, message.target);
  EXPECT_EQ(300u, message.windowHeight);
  EXPECT_EQ(400u, message.windowWidth);
  EXPECT_TRUE(message.dontShowOption);
  EXPECT_FALSE(message.noImmediateDisplay);
  ASSERT_EQ(2u, message.buttons.size());
  EXPECT_EQ(L"https://x", message.buttons[0].ActionArgument);
  EXPECT_EQ(5u, message.buttons[0].TimerSeconds);
  EXPECT_EQ(L"Close", message.buttons[1].Text);
  EXPECT_TRUE(message.valid);
}

TEST(MasterMessageRecord, MalformedButtonListIsLoggedAndDropped)
{
  zeliotest::LogCapture capture;
  mastermessagetest::Reply reply;
  kxhelper::BCommand command = reply.Build();
  Bytes list = mastermessagetest::ButtonList({mastermessagetest::ButtonEntry(1, 2, L"Ok", L"")});
  list.resize(list.size() - 3); // the length field now exceeds the bytes left
  command.AddParamByteArray(28, kxhelper::MakeByteArrayTuple(list));
  const auto message = kxgui::CMessageLayer::GetMessageParametersFromBCommand(command);
  EXPECT_TRUE(message.buttons.empty());
  EXPECT_TRUE(message.valid);
  EXPECT_TRUE(capture.ContainsSubstring(
      L"CMessageLayer::GetMessageParametersFromBCommand(): Caught exception while retrieving ButtonProperties:  "));
  // Texts after the button list are still read.
  EXPECT_EQ(12u, message.messageId);
}

TEST(MasterMessageRecord, EmptyReplyGivesAnInvalidDefaultRecord)
{
  const auto message = kxgui::CMessageLayer::GetMessageParametersFromBCommand(kxhelper::BCommand());
  EXPECT_FALSE(message.valid);
  EXPECT_TRUE(message.text.empty());
  EXPECT_EQ(0u, message.displayType);
  EXPECT_TRUE(message.buttons.empty());
}

} // namespace MasterMessageRecordTestsDetail
