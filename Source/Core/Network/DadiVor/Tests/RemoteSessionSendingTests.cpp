// Sending through a remote session: the carrier choice per command, the split of a batch into a
// lossy and a reliable group, sends held back during a switch, and the completion reports.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Tests/CarrierTestSupport.h"
#include "Core/Network/DadiVor/Tests/RemoteSessionTestSupport.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WaitUntil.h"

#include <gtest/gtest.h>

namespace DadiVorTests
{

using kxhelper::CarrierType;

namespace
{

std::vector<uint16_t> SessionSentTypes(const RecordingCarrier& carrier)
{
  std::vector<uint16_t> types;
  for (const RecordingCarrier::Send& send : carrier.Sends())
    types.insert(types.end(), send.types.begin(), send.types.end());
  return types;
}

bool CompletedWith(const Completion& completion, int code)
{
  return zeliotest::WaitUntil([&] { return completion.Count() == 1; }) &&
         completion.Error() == kxdadivor::error::make_error_code(code);
}

} // namespace

TEST(RemoteSessionSending, BestCarrierBatchSendsLossyAndReliableGroupsWithTheHandlerOnTheLastCommand)
{
  for (const bool lastLossy : {false, true})
  {
    SessionUnderTest session;
    const boost::shared_ptr<RecordingCarrier> lossy = session.AddProducedCarrier(CarrierType::UdpToRouter);
    Completion handler, ack;
    session.session->SendCmds(std::vector<kxhelper::CCommand>{MakeCommand(20, true), MakeCommand(21),
                                                              MakeCommand(22, true), MakeCommand(23, lastLossy)},
                              handler.Handler(), ack.Handler(), CarrierType::BestCarrier);
    session.Settle();

    const std::vector<RecordingCarrier::Send> lossySends = lossy->Sends();
    ASSERT_EQ(lossySends.size(), 1u) << lastLossy;
    EXPECT_EQ(lossySends[0].types, lastLossy ? (std::vector<uint16_t>{20, 22, 23}) : (std::vector<uint16_t>{20, 22}));
    EXPECT_EQ(static_cast<bool>(lossySends[0].handler), lastLossy);
    EXPECT_FALSE(lossySends[0].ackHandler);

    const std::vector<RecordingCarrier::Send> reliableSends = session.first->Sends();
    ASSERT_EQ(reliableSends.size(), 1u);
    EXPECT_EQ(reliableSends[0].types, lastLossy ? (std::vector<uint16_t>{21}) : (std::vector<uint16_t>{21, 23}));
    EXPECT_EQ(static_cast<bool>(reliableSends[0].handler), !lastLossy);
    EXPECT_TRUE(reliableSends[0].ackHandler);
  }
}

TEST(RemoteSessionSending, AllLossyBatchFailsItsAckHandlerInsteadOfNeverCallingIt)
{
  SessionUnderTest session;
  const boost::shared_ptr<RecordingCarrier> lossy = session.AddProducedCarrier(CarrierType::UdpToRouter);
  Completion handler, ack;
  session.session->SendCmds(std::vector<kxhelper::CCommand>{MakeCommand(20, true), MakeCommand(21, true)},
                            handler.Handler(), ack.Handler(), CarrierType::BestCarrier);
  session.Settle();
  ASSERT_EQ(lossy->Sends().size(), 1u);
  EXPECT_TRUE(lossy->Sends()[0].handler);
  EXPECT_FALSE(lossy->Sends()[0].ackHandler);
  EXPECT_TRUE(session.first->Sends().empty());
  EXPECT_TRUE(CompletedWith(ack, kxdadivor::error::ack_handler_needs_v2));

  // Alone, a lossy command keeps both handlers on the lossy carrier.
  session.session->SendCmd(MakeCommand(24, true), handler.Handler(), ack.Handler(), CarrierType::BestCarrier);
  session.Settle();
  ASSERT_EQ(lossy->Sends().size(), 2u);
  EXPECT_TRUE(lossy->Sends()[1].handler);
  EXPECT_TRUE(lossy->Sends()[1].ackHandler);
}

TEST(RemoteSessionSending, EmptyBestCarrierBatchLogsAndSucceeds)
{
  zeliotest::LogCapture log(200);
  SessionUnderTest session;
  Completion handler;
  session.session->SendCmds(std::vector<kxhelper::CCommand>(), handler.Handler(), kxdadivor::SendHandler(),
                            CarrierType::BestCarrier);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return handler.Count() == 1; }));
  EXPECT_FALSE(handler.Error());
  EXPECT_TRUE(log.Contains(
      L"RemoteSession::SendCmdsInternal: called with empty cmd vector! handler was set, ackHandler wasn't set"));

  // For a named carrier too: the carrier would complete nothing.
  Completion named, namedAck;
  session.session->SendCmds(std::vector<kxhelper::CCommand>(), named.Handler(), namedAck.Handler(),
                            CarrierType::PrimaryCarrier);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return named.Count() == 1 && namedAck.Count() == 1; }));
  EXPECT_FALSE(named.Error());
  EXPECT_TRUE(session.first->Sends().empty());
}

TEST(RemoteSessionSending, MissingCarrierFailsBothHandlersWithCarrierMissing)
{
  zeliotest::LogCapture log(200);
  SessionUnderTest session;
  Completion handler, ack;
  session.session->SendCmd(MakeCommand(20), handler.Handler(), ack.Handler(), CarrierType::UdpToPartner);
  EXPECT_TRUE(CompletedWith(handler, kxdadivor::error::carrier_missing));
  EXPECT_TRUE(CompletedWith(ack, kxdadivor::error::carrier_missing));
  EXPECT_TRUE(log.Contains(L"RemoteSession[" + std::to_wstring(session.session->GetRemoteSessionNumber()) +
                           L"]::HandleMissingCarrier(): Carrier UdpToPartner is null!"));
}

TEST(RemoteSessionSending, SendsHeldDuringASwitchGoOutOnceWhenItEnds)
{
  SessionUnderTest session;
  const boost::shared_ptr<RecordingCarrier> lossy = session.AddProducedCarrier(CarrierType::UdpToRouter);
  session.container->BeginSwitch();
  Completion single;
  session.session->SendCmd(MakeCommand(30), single.Handler(), kxdadivor::SendHandler(), CarrierType::PrimaryCarrier);
  session.session->PostCmds(std::vector<kxhelper::CCommand>{MakeCommand(31, true), MakeCommand(32)},
                            kxdadivor::SendHandler(), kxdadivor::SendHandler(), CarrierType::BestCarrier);
  session.Settle();
  EXPECT_TRUE(session.first->Sends().empty());
  EXPECT_TRUE(lossy->Sends().empty());
  EXPECT_EQ(single.Count(), 0);

  session.container->EndSwitch(CarrierType::Router);
  session.Settle();
  EXPECT_EQ(SessionSentTypes(*session.first), (std::vector<uint16_t>{30, 32}));
  EXPECT_EQ(SessionSentTypes(*lossy), std::vector<uint16_t>{31});
  session.session->SendPendingCmds();
  session.Settle();
  EXPECT_EQ(SessionSentTypes(*session.first), (std::vector<uint16_t>{30, 32}));

  // An ending carrier holds sends back as well.
  session.first->ending = true;
  session.session->SendCmd(MakeCommand(33), kxdadivor::SendHandler(), kxdadivor::SendHandler(), CarrierType::Router);
  session.Settle();
  EXPECT_EQ(SessionSentTypes(*session.first), (std::vector<uint16_t>{30, 32}));
  session.first->ending = false;
  session.session->SendPendingCmds();
  session.Settle();
  EXPECT_EQ(SessionSentTypes(*session.first), (std::vector<uint16_t>{30, 32, 33}));
}

TEST(RemoteSessionSending, HeldSendsFailWithSessionEndingWhenTheSessionEnds)
{
  SessionUnderTest session;
  session.container->BeginSwitch();
  Completion heldHandler, heldAck;
  session.session->SendCmd(MakeCommand(40), heldHandler.Handler(), heldAck.Handler(), CarrierType::BestCarrier);
  session.Settle();
  EXPECT_EQ(heldHandler.Count(), 0);

  session.first->EndCarrier(false, nullptr);
  EXPECT_TRUE(CompletedWith(heldHandler, kxdadivor::error::remote_session_already_ending));
  EXPECT_TRUE(CompletedWith(heldAck, kxdadivor::error::remote_session_already_ending));

  // Nothing will release a send held after the end either.
  Completion late;
  session.session->SendCmd(MakeCommand(41), late.Handler(), kxdadivor::SendHandler(), CarrierType::BestCarrier);
  EXPECT_TRUE(CompletedWith(late, kxdadivor::error::remote_session_already_ending));
}

} // namespace DadiVorTests
