// Congestion notices: the high- and low-water marks with their hysteresis, and the count's floor.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/RemoteSession/CongestionControl.h"
#include "Core/Network/DadiVor/Tests/CarrierTestSupport.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace DadiVorTests
{

std::pair<uint32_t, uint32_t> NoticeOf(const kxhelper::CCommand& command)
{
  EXPECT_EQ(command.type, kxhelper::CMD_CONGESTION_CONTROL);
  kxhelper::BCommand notice;
  notice.DeserializeFromByteArray(
      kxhelper::MakeByteArrayTuple(std::vector<unsigned char>(command.GetData(), command.GetData() + command.length)));
  EXPECT_EQ(notice.GetCommandClass(), 9);
  EXPECT_EQ(notice.GetParamInt(102).second, 7);
  return {notice.GetParamUInt(100).second, notice.GetParamUInt(101).second};
}

TEST(CongestionControl, NoticesAtTheMarksWithHysteresis)
{
  CarrierUnderTest test;
  kxdadivor::CongestionControl control(60000, 20000, test.carrier.get());
  control.SetSender(test.session);

  control.BytesToSend(60000);
  EXPECT_FALSE(control.IsCongested());
  control.BytesToSend(1);
  EXPECT_TRUE(control.IsCongested());
  ASSERT_EQ(test.session->sentCommands.size(), 1u);
  EXPECT_EQ(NoticeOf(test.session->sentCommands[0]), std::make_pair(1u, 60001u));

  control.BytesWereSent(40001);
  EXPECT_TRUE(control.IsCongested());
  control.BytesWereSent(1);
  EXPECT_FALSE(control.IsCongested());
  ASSERT_EQ(test.session->sentCommands.size(), 2u);
  EXPECT_EQ(NoticeOf(test.session->sentCommands[1]), std::make_pair(2u, 19999u));

  // Without a sender the state still changes.
  control.SetSender(boost::weak_ptr<kxdadivor::IRemoteSender>());
  control.BytesToSend(100000);
  EXPECT_TRUE(control.IsCongested());
  EXPECT_EQ(test.session->sentCommands.size(), 2u);
}

TEST(CongestionControl, MoreBytesSentThanOutstandingIsLoggedAndFloorsAtZero)
{
  zeliotest::LogCapture capture;
  CarrierUnderTest test;
  kxdadivor::CongestionControl control(60000, 20000, test.carrier.get());
  control.BytesToSend(100);
  control.BytesWereSent(500);
  EXPECT_EQ(control.GetOutstandingBytes(), 0u);
  EXPECT_TRUE(
      capture.Contains(L"CongestionControl::BytesWereSent(): ClientID=7 NumBytes=500 OutstandingBytesToSend=100"));
}

} // namespace DadiVorTests
