// A session's router-command relay takes CMD_ROUTERCMD chunks from peers. Plays the peers: the
// first byte chooses the session (direction, keep-alive kind, partner's client ID), then steps
// hand the relay raw chunks with any header, and the chunks of well-formed contents of several
// senders, interleaved. Checks: nothing crashes, and once the relay is gone every byte it held
// is back in the process-wide reassembly budget.
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/RoutedCommand/RouterCmd.h"
#include "Core/Helper/RoutedCommand/tRouterCmd.h"
#include "Core/Network/DadiVor/Fuzz/FuzzInput.h"
#include "Core/Network/DadiVor/Fuzz/FuzzRemoteSession.h"
#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/KeepAlive/CKeepAliveChannel.h"
#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerRelay.h"
#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerSend.h"

#include <boost/make_shared.hpp>
#include <boost/shared_array.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace RouterCommandRelayFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

kxdadivorfuzz::FuzzSessionOptions SessionOptions(kxdadivor::Direction direction, kxdadivor::SessionType type,
                                                uint32_t clientID)
{
  kxdadivorfuzz::FuzzSessionOptions options;
  options.direction = direction;
  options.sessionType = type;
  options.clientID = clientID;
  options.features = ~0u;
  options.inPlace = true;
  return options;
}

class Session : public kxdadivorfuzz::FuzzRemoteSession
{
public:
  Session(kxdadivor::Direction direction, kxdadivor::SessionType type, uint32_t clientID)
    : FuzzRemoteSession(SessionOptions(direction, type, clientID))
  {
  }
  using FuzzRemoteSession::SendCmd;
  void SendCmd(const kxhelper::CCommand&, const kxdadivor::SendHandler&, const kxdadivor::SendHandler&,
               kxhelper::CarrierType) override
  {
    ++sent;
  }

  size_t sent = 0;
};

// Counts what goes up to the keep-alive server.
class Channel : public kxdadivor::CKeepAliveChannel
{
public:
  void Send(const kxhelper::CCommand&, bool) override { ++sent; }
  void Send(const std::vector<kxhelper::CCommand>& commands, bool) override { sent += commands.size(); }
  void Send(kxhelper::CCommand&&, bool) override { ++sent; }
  void Send(std::vector<kxhelper::CCommand>&& commands, bool) override { sent += commands.size(); }
  size_t sent = 0;
};

uint32_t PickId(kxdadivorfuzz::FuzzInput& input, uint32_t partner)
{
  switch (input.Byte() % 5)
  {
  case 0:
    return 0; // this client: no client ID is configured here
  case 1:
    return 5;
  case 2:
    return 41;
  case 3:
    return partner;
  default:
    return input.U32();
  }
}

} // namespace RouterCommandRelayFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace RouterCommandRelayFuzzerDetail;
  static const bool installed = [] {
    kxdadivor::InstallSendFactory();
    kxdadivor::CKeepAliveChannel::SetInstance(std::make_unique<Channel>());
    return true;
  }();
  (void)installed;

  const uint64_t budgetBefore = kxrcmd::RouterCmd::GetProcessBudget().GetUsed();
  kxdadivorfuzz::FuzzInput input(data, size);
  const uint8_t setup = input.Byte();
  const uint32_t partner = 1000 + (setup >> 4);
  const auto session = boost::make_shared<Session>(
      (setup & 1) ? kxdadivor::Dir_Incoming : kxdadivor::Dir_Outgoing,
      (setup & 2) ? kxdadivor::SessionType_MainKeepAliveConnection
                  : ((setup & 4) ? kxdadivor::SessionType_KeepAliveConnection : kxdadivor::SessionType_RoutingSession),
      partner);
  {
    kxdadivor::IProcessCommandHandler handler(*session);
    kxdadivor::CRouterCommandHandlerRelay relay(handler);
    std::deque<kxhelper::CCommand> queued;
    auto feed = [&relay](const kxhelper::CCommand& chunk) {
      if (chunk.length >= kxhelper::tRouterCmd::Size)
        relay.ReceivedRouterCmd(chunk, kxhelper::CarrierType::Router, kxhelper::tRouterCmd::Read(chunk.GetData()));
    };
    for (int step = 0; step < 256 && !input.Empty(); ++step)
    {
      const uint8_t op = input.Byte();
      switch (op % 3)
      {
      case 0:
      {
        // A chunk with any header.
        kxhelper::tRouterCmd header;
        header.CommandType = input.Byte() % 5;
        header.SenderID = PickId(input, partner);
        header.TargetID = PickId(input, partner);
        header.CommandID = input.U32();
        header.lengthOfData = input.U16();
        header.offsetToData = input.Byte();
        header.flags = input.Byte() & 0x0F;
        std::vector<unsigned char> bytes(kxhelper::tRouterCmd::Size);
        header.Write(bytes.data());
        const std::vector<unsigned char> tail = input.Bytes(input.U16() % 2048);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        feed(kxhelper::CCommand(kxhelper::CMD_ROUTERCMD, bytes.data(), bytes.size()));
        break;
      }
      case 1:
      {
        // A well-formed content, queued for interleaving.
        const uint16_t kind = 1 + input.Byte() % 3;
        const uint32_t sender = PickId(input, partner);
        const uint32_t target = PickId(input, partner);
        const uint8_t flags = input.Byte() & 0x0C;
        const std::vector<unsigned char> content = input.Bytes(input.U16() % 6000);
        boost::shared_array<unsigned char> bytes(new unsigned char[content.size() + 1]);
        std::copy(content.begin(), content.end(), bytes.get());
        std::vector<kxhelper::CCommand> chunks =
            kxrcmd::RouterCmd::ChunkPayload(kxhelper::ByteArrayTuple(content.size(), bytes), target, sender, kind,
                                            std::chrono::milliseconds(0), {}, 1024);
        kxhelper::tRouterCmd last = kxhelper::tRouterCmd::Read(chunks.back().GetData());
        last.flags |= flags;
        last.Write(chunks.back().GetData());
        queued.insert(queued.end(), chunks.begin(), chunks.end());
        break;
      }
      default:
      {
        for (size_t count = 1 + (op >> 2); count != 0 && !queued.empty(); --count)
        {
          // Take from either end, so that contents of different senders interleave.
          if ((op & 0x80) && queued.size() > 1)
          {
            feed(queued.back());
            queued.pop_back();
          }
          else
          {
            feed(queued.front());
            queued.pop_front();
          }
        }
        break;
      }
      }
    }
  }
  Check(kxrcmd::RouterCmd::GetProcessBudget().GetUsed() == budgetBefore);
  return 0;
}
