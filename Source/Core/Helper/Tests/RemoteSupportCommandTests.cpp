// Remote-support command codes, their names and the answer table.
#include "Core/Helper/RemoteSupport/RSCommandAnswerMap.h"
#include "Core/Helper/RemoteSupport/RSCommandCode.h"

#include <gtest/gtest.h>

#include <map>

namespace RemoteSupportCommandTests
{

using namespace kxremotesupport;

TEST(RemoteSupportCommand, Codes)
{
  const auto& names = GetRSCommandNames();
  EXPECT_EQ(names.size(), 81u);
  // 0 to 77 except none, then 84 to 86; 78 to 83 have no name.
  for (int code = 0; code <= 255; ++code)
    EXPECT_EQ(names.count(static_cast<uint8_t>(code)) == 1, code <= 77 || (code >= 84 && code <= 86)) << code;
  EXPECT_EQ(RSCommandCodeToString(50), L"RSCmdSubscribeModulesConfirmedResponse");
  EXPECT_EQ(RSCommandCodeToString(51), L"RSCmdEmailConfigurationOperation");
  EXPECT_EQ(RSCommandCodeToString(9), L"RSCmdSubscribeModulesConfirmed");
  EXPECT_EQ(RSCommandCodeToString(10), L"RSCmdUnsubscribeModules");
  EXPECT_EQ(RSCommandCodeToString(49), L"RSCmdRequestScreenshotResponse");
  EXPECT_EQ(RSCommandCodeToString(77), L"RSCmdFreeHandDrawingStopped");
  EXPECT_EQ(RSCommandCodeToString(84), L"RSCmdVideoStream_ChangeState");
  EXPECT_EQ(RSCommandCodeToString(86), L"RSCmdSessionRecordingVorel_ConfirmRecordReqeust");
  EXPECT_EQ(RSCommandCodeToString(0), L"RSCmdEmpty");
  for (uint8_t code : {78, 83, 87, 255})
    EXPECT_EQ(RSCommandCodeToString(code), L"") << int(code);
  static_assert(RSCmdSendAccessControls == 58 && RSCmdNestwork == 65 && RSCmdVideoStream_Acknowledge == 70, "codes");
}

TEST(RemoteSupportCommand, AnswerTable)
{
  const RSCommandAnswerMap map;
  const std::map<uint8_t, uint8_t> expected = {
      {2, 1},   {4, 3},   {6, 5},   {8, 7},   {50, 9},  {11, 10}, {13, 12}, {15, 13}, {58, 58},
      {21, 20}, {23, 22}, {26, 25}, {28, 27}, {30, 29}, {32, 31}, {35, 34}, {37, 36}, {64, 63},
      {39, 38}, {43, 42}, {45, 44}, {47, 46}, {52, 51}, {54, 53}, {56, 55}, {62, 61}, {67, 66},
  };
  EXPECT_EQ(map.GetAnswers(), expected);
  for (int code = 0; code <= 255; ++code)
  {
    const auto it = expected.find(static_cast<uint8_t>(code));
    EXPECT_EQ(map.GetRequestForAnswer(static_cast<uint8_t>(code)), it == expected.end() ? 0 : it->second) << code;
  }
  EXPECT_EQ(map.GetRequestForAnswer(2), 1);
  EXPECT_EQ(map.GetRequestForAnswer(15), 13);
  EXPECT_EQ(map.GetRequestForAnswer(58), 58);
  EXPECT_EQ(map.GetRequestForAnswer(1), 0);
  EXPECT_EQ(map.GetRequestForAnswer(49), 0);
  EXPECT_EQ(map.GetRequestForAnswer(41), 0);
}

} // namespace RemoteSupportCommandTests
