#include "Core/Network/DadiVor/Tests/CarrierTestSupport.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/VectorByteSink.h"

namespace DadiVorTests
{

std::vector<unsigned char> FrameV2(uint16_t type, const std::vector<unsigned char>& payload, uint32_t commandNumber,
                                   uint32_t ackNumber, uint32_t flags)
{
  std::vector<unsigned char> bytes;
  kxhelper::VectorByteSink sink(bytes);
  kxhelper::CCommand::PushHeaderInStreambufV2(sink, type, static_cast<uint32_t>(payload.size()), commandNumber,
                                              ackNumber, flags);
  kxhelper::CCommand(type, payload.data(), payload.size()).WritePayloadToStreambuf(sink);
  return bytes;
}

std::vector<unsigned char> FrameV1(uint16_t type, const std::vector<unsigned char>& payload)
{
  std::vector<unsigned char> bytes;
  kxhelper::VectorByteSink sink(bytes);
  kxhelper::CCommand(type, payload.data(), payload.size()).WriteV1FramedToStreambuf(sink);
  return bytes;
}

} // namespace DadiVorTests

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/CommandStream/CCommandParser.h"

#include <future>

namespace DadiVorTests
{

std::vector<ParsedCommand> ParseWritten(const std::vector<unsigned char>& bytes)
{
  std::vector<ParsedCommand> commands;
  kxdadivor::CCommandParser parser;
  parser.Append(bytes.data(), bytes.size());
  kxhelper::CCommand command;
  ParsedCommand parsed;
  while (!parser.Parse(command, parsed.header))
  {
    parsed.type = command.type;
    parsed.payload.assign(command.GetData(), command.GetData() + command.length);
    commands.push_back(parsed);
  }
  return commands;
}

CarrierUnderTest::CarrierUnderTest(kxdadivor::Direction direction, TestStreamCarrier::Options options,
                                   uint32_t featureFlags, boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> clk)
  : clock(clk ? clk : boost::make_shared<zeliotest::ManualDeadlineTimerFactory>())
  , session(boost::make_shared<FakeRemoteSession>(direction))
  , connection(boost::make_shared<FakeConnection>())
{
  session->SetFeatureFlags(featureFlags);
  carrier = TestStreamCarrier::Create(session, options, clock);
  session->SetCarrier(carrier);
  carrier->AddConnection(connection, 1024);
  Settle();
}

CarrierUnderTest::~CarrierUnderTest()
{
  // Ends the carrier and runs the cancelled waits, so that no pending wait keeps it alive.
  carrier->EndCarrier(true, boost::shared_ptr<kxdadivor::IConnection>());
  Settle();
  clock->RunReady();
  Settle();
  session->SetCarrier(boost::shared_ptr<kxdadivor::Carrier>());
}

void CarrierUnderTest::Receive(const std::vector<unsigned char>& bytes)
{
  carrier->ReceiveData(boost::make_shared<kxdadivor::CmdBufferImpl>(bytes.data(), bytes.size()));
  Settle();
}

void CarrierUnderTest::Settle()
{
  std::promise<void> done;
  session->GetStrand().Post([&done]() { done.set_value(); });
  done.get_future().wait();
}

CarrierPair::CarrierPair(TestStreamCarrier::Options options, uint32_t featureFlags)
  : a(kxdadivor::Dir_Outgoing, options, featureFlags, clock)
  , b(kxdadivor::Dir_Incoming, options, featureFlags, clock)
{
  a.connection->SetPeer(b.carrier);
  b.connection->SetPeer(a.carrier);
}

} // namespace DadiVorTests
