// Bucket-stream acknowledgements come from the receiving peer. Plays a sender: the input is a
// list of steps (send a packet, receive an acknowledgement of any length, move the wall clock,
// recompute the wait) and the flow control must keep its bounds: a wait is between 80 ms and 5 s
// when it starts, and nothing it computes from the peer's numbers overflows.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/BucketStream/BucketStreamAck.h"
#include "Core/Network/DadiVor/BucketStream/BucketStreamFlowControl.h"
#include "Core/Network/DadiVor/Fuzz/FuzzInput.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace BucketStreamAckFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

void CheckWaitStarted(const kxdadivor::BucketStreamFlowControl& flow)
{
  if (!flow.IsWaiting())
  {
    Check(flow.GetRemainingWait() == 0);
    return;
  }
  const int64_t wait = flow.GetRemainingWait();
  Check(wait == 0 || (wait >= 80000 && wait <= 5000000));
}

} // namespace BucketStreamAckFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace BucketStreamAckFuzzerDetail;
  kxdadivorfuzz::FuzzInput input(data, size);
  int64_t now = 1700000000000000;
  kxdadivor::BucketStreamFlowControl flow([&now] { return now; }, 0.8f);
  uint32_t sequence = 0;
  for (int step = 0; step < 4096 && !input.Empty(); ++step)
  {
    const uint8_t op = input.Byte();
    switch (op % 4)
    {
    case 0:
    {
      // A packet of at most one framed command's size; bit 4 of the op closes a chunk.
      const uint32_t high = input.Byte();
      const uint32_t bytes = (high << 8 | input.Byte()) % 32793;
      flow.OnPacketSent(++sequence, bytes, (op & 0x10) ? 16 : 0, (op & 0x20) != 0);
      if ((op & 0x30) == 0x30)
        CheckWaitStarted(flow);
      break;
    }
    case 1:
    {
      // An acknowledgement as it arrives: any length, any numbers.
      size_t length = 0;
      const uint8_t* payload = input.Take(input.Byte() % 20, length);
      const kxhelper::CCommand command(kxhelper::CMD_DATA_BUCKET_STREAM_ACK, payload, length);
      const std::optional<kxdadivor::BucketStreamAck> ack = kxdadivor::BucketStreamAck::Read(command);
      Check(ack.has_value() == (length >= 12));
      if (ack)
        flow.UpdateAcknowledged((op & 0x10) ? sequence - ack->sequenceNumber % 64 : ack->sequenceNumber,
                                ack->receiveDuration);
      break;
    }
    case 2:
      // The wall clock, mostly forward, now and then a step back.
      if (op & 0x80)
        now -= input.Byte() * 1000;
      else
        now += input.U32() >> (op >> 4);
      break;
    default:
      flow.UpdateWait();
      CheckWaitStarted(flow);
      break;
    }
  }
  return 0;
}
