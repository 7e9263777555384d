// Routed-command chunks arrive from peers through the routers. Feeds a sequence of chunks (raw
// payloads, or chunks built from a compact form so that sequences get deep) into one reassembly
// with small bounds, takes completed contents out with the deserializers, and checks that nothing
// grows past the bounds, the process budget included (lowered below what the open contents could
// reach), and that every byte goes back to the budget. Optionally also cuts the input into chunks
// and checks that it comes back.
//
// Input: byte 0 holds the options (bit 0: round trip; bits 1-7: chunk size for it). Then items:
//   op u8; with op bit 7 clear: len u16 little endian, then len bytes of raw chunk payload;
//   with op bit 7 set: sender u8, id u8, flags u8, gap u8, len u8 and len data bytes, built into
//   a header (CommandID 1000 + id, offsetToData gap, a header length of 24 + (op bit 6 ? 4 : 0)).
//   op bits 0-1 pick what to do after the chunk: nothing, DeserializeBCmd, DeserializeCCmd or
//   DeserializeCCmds; op bit 2 calls it even when the chunk did not complete anything.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/RoutedCommand/RCmdAckMap.h"
#include "Core/Helper/RoutedCommand/RouterCmd.h"
#include "Core/Helper/RoutedCommand/tRouterCmd.h"
#include "Core/Helper/Std/CException.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace RoutedCommandReassemblyFuzzerDetail
{

constexpr uint64_t MaxContent = 4096;
constexpr size_t MaxOpen = 3;
// Below MaxOpen contents of MaxContent bytes, so that the budget refuses chunks too.
constexpr uint64_t ProcessBudget = 2 * MaxContent;

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

struct Reader
{
  const uint8_t* data;
  size_t size;
  size_t position = 0;

  bool Has(size_t n) const { return size - position >= n; }
  uint8_t Byte() { return data[position++]; }
};

kxhelper::CCommand BuildCompact(Reader& in, uint8_t op)
{
  const uint8_t sender = in.Byte();
  const uint8_t id = in.Byte();
  const uint8_t flags = in.Byte();
  const uint8_t gap = in.Byte();
  const uint8_t wanted = in.Byte();
  const size_t length = in.Has(wanted) ? wanted : in.size - in.position;
  kxhelper::tRouterCmd header;
  header.headerLength = static_cast<uint16_t>(kxhelper::tRouterCmd::Size + ((op & 0x40) ? 4 : 0));
  header.CommandType = kxhelper::tRouterCmd::ContentCCommands;
  header.SenderID = sender;
  header.TargetID = 1;
  header.CommandID = 1000u + id;
  header.lengthOfData = wanted; // may promise more than follows
  header.offsetToData = gap & 0x0F;
  header.flags = flags;
  std::vector<unsigned char> payload(header.headerLength + header.offsetToData, 0);
  header.Write(payload.data());
  payload.insert(payload.end(), in.data + in.position, in.data + in.position + length);
  in.position += length;
  return kxhelper::CCommand(kxhelper::CMD_ROUTERCMD, payload.data(), payload.size());
}

void TakeOut(kxrcmd::RouterCmd& router, uint8_t what)
{
  switch (what & 3)
  {
  case 1:
  {
    kxhelper::BCommand command;
    if (router.DeserializeBCmd(command))
      Check(command.GetSerializedSize() <= MaxContent);
    break;
  }
  case 2:
  {
    kxhelper::CCommand command;
    if (router.DeserializeCCmd(command))
      Check(command.length <= MaxContent && command.GetAllocatedSize() == command.length);
    break;
  }
  case 3:
  {
    std::vector<kxhelper::CCommand> commands;
    router.DeserializeCCmds(commands);
    uint64_t total = 0;
    for (const auto& command : commands)
    {
      Check(command.GetAllocatedSize() == command.length);
      total += 6 + command.length;
    }
    Check(total <= MaxContent);
    break;
  }
  default:
    break;
  }
}

// The sender's chunks of the input come back as the input.
void RoundTrip(const uint8_t* data, size_t size, uint32_t chunkSize)
{
  const auto chunks = kxrcmd::RouterCmd::ChunkPayload(kxhelper::MakeByteArrayTuple(data, size), 1, 2,
                                                      kxhelper::tRouterCmd::ContentCCommands, std::chrono::seconds(1),
                                                      kxhelper::RCmdAckMap::AckHandler(), chunkSize);
  kxrcmd::RouterCmd router;
  Check(router.AddCCommands(chunks));
  std::vector<unsigned char> records = {0x6B, 0x00}; // read the content back as one record of type 107
  const uint32_t length = static_cast<uint32_t>(size);
  for (int i = 0; i < 4; ++i)
    records.push_back(static_cast<unsigned char>(length >> (8 * i)));
  records.insert(records.end(), data, data + size);
  const auto wrapped = kxrcmd::RouterCmd::ChunkPayload(kxhelper::MakeByteArrayTuple(records), 1, 2,
                                                       kxhelper::tRouterCmd::ContentCCommand, std::chrono::seconds(1),
                                                       kxhelper::RCmdAckMap::AckHandler(), chunkSize);
  kxrcmd::RouterCmd second;
  Check(second.AddCCommands(wrapped));
  kxhelper::CCommand command;
  Check(second.DeserializeCCmd(command));
  Check(command.type == 107 && command.length == size);
  Check(size == 0 || std::memcmp(command.GetData(), data, size) == 0);
}

} // namespace RoutedCommandReassemblyFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace RoutedCommandReassemblyFuzzerDetail;
  if (size == 0)
    return 0;
  const uint8_t options = data[0];
  if (options & 1)
    RoundTrip(data, size, (options >> 1) * 300u);

  kxhelper::ByteBudget& budget = kxrcmd::RouterCmd::GetProcessBudget();
  Check(budget.GetUsed() == 0);
  budget.SetLimit(ProcessBudget);
  Reader in{data, size, 1};
  {
    kxrcmd::RouterCmd router(MaxContent, MaxOpen);
    while (in.Has(1))
    {
      const uint8_t op = in.Byte();
      kxhelper::CCommand chunk;
      if (op & 0x80)
      {
        if (!in.Has(5))
          break;
        chunk = BuildCompact(in, op);
      }
      else
      {
        if (!in.Has(2))
          break;
        size_t length = in.Byte();
        length |= size_t(in.Byte()) << 8;
        if (!in.Has(length))
          length = in.size - in.position;
        chunk.SetData(kxhelper::CMD_ROUTERCMD, in.data + in.position, length);
        in.position += length;
      }
      bool last = false;
      try
      {
        last = router.AddCCommand(chunk);
      }
      catch (const kxstd::CException&)
      {
      }
      if (last || (op & 4))
        TakeOut(router, op);
      Check(budget.GetUsed() <= ProcessBudget);
    }
  }
  Check(budget.GetUsed() == 0);
  budget.SetLimit(kxrcmd::RouterCmd::DefaultProcessBudget);
  return 0;
}
