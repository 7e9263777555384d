// UDP control commands arrive from the peer of a UDP connection. Reads the input with every
// control-command reader, then hands it as a resend request to version 1 and 2 flow control
// over a few cached datagrams, and as acknowledgements to version 1 and 2 loss control. Checks
// that the readers stay within their limits and that a resend never sends more than is cached.
#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/AsioStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Tests/FakeUdpConnection.h"
#include "Core/Network/DadiVor/Tests/UdpTestBuffers.h"
#include "Core/Network/DadiVor/Udp/Control/UdpControlCommands.h"
#include "Core/Network/DadiVor/Udp/FlowControl/PacketFlowControlv2.h"
#include "Core/Network/DadiVor/Udp/LossControl/PacketLossControlv2.h"

#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace UdpControlCommandFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

template <typename Flow, typename Loss>
void Drive(const kxhelper::CCommand& command, const kxdadivor::UdpControlContext& context)
{
  kxdadivortest::FakeUdpConnection connection;
  auto flow = boost::make_shared<Flow>(connection, context);
  auto loss = boost::make_shared<Loss>(connection, context);
  flow->Start();
  loss->Start();
  flow->SetLossControlAccess(loss);
  loss->SetFlowControlAccess(flow);
  for (uint32_t n = 1; n <= 5; ++n)
  {
    auto buffer = kxdadivortest::DataStreamBuffer(1, n);
    flow->PrepareBuffer(buffer);
    flow->OnSend(buffer);
  }
  flow->HandleResendPackets(command);
  loss->HandleUdpAckPackets(command);
  loss->HandleUdpAck2(command);
  Check(connection.resent.size() <= 5 * kxdadivor::UdpControlCommands::MaxResendEntries);
  Check(flow->GetSendCache().GetCount() <= 5);
  loss->Stop();
  flow->Stop();
}

} // namespace UdpControlCommandFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace UdpControlCommandFuzzerDetail;
  std::vector<kxdadivor::PacketRange> ranges;
  if (kxdadivor::UdpControlCommands::ReadResend(data, size, ranges))
  {
    Check(ranges.size() <= 120);
  }
  kxdadivor::UdpAckPackets ack;
  if (kxdadivor::UdpControlCommands::ReadAckPackets(data, size, ack))
  {
    Check(size >= 8 && (!ack.isLong || size >= 40));
  }
  uint32_t number = 0;
  Check(kxdadivor::UdpControlCommands::ReadAck2(data, size, number) == (size >= 4));

  boost::asio::io_context io;
  kxdadivor::UdpControlContext context;
  context.strand = boost::make_shared<kxasyncwrapper::AsioStrand>(io);
  context.timers = std::make_shared<kxasyncwrapper::AsioDeadlineTimerFactory>(io);
  const kxhelper::CCommand command(110, data, size);
  Drive<kxdadivor::PacketFlowControl, kxdadivor::PacketLossControl>(command, context);
  Drive<kxdadivor::PacketFlowControlv2, kxdadivor::PacketLossControlv2>(command, context);
  return 0;
}
