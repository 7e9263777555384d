// The process command handler takes every command a peer sends on a session. Plays the peer: the
// first byte sets up the session (direction, router-command support, a client ID), then a list of
// steps hands the handler commands of any type and payload, well-formed router-command chunks
// (reassembled by a small relay and delivered back as BCommands or CCommands), bucket-stream
// packets, and moves of a clock that may go back. Checks: a kept identification obeys its
// length and flag rules, every CMD_SESSIONID sent is the 8-byte record, and no bucket duration
// is longer than the clock really moved forward.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Helper/DataStream/CCmdDataStreamHeaderWriter.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"
#include "Core/Helper/RoutedCommand/RouterCmd.h"
#include "Core/Helper/RoutedCommand/tRouterCmd.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/BucketStream/BucketStreamAck.h"
#include "Core/Network/DadiVor/Fuzz/FuzzInput.h"
#include "Core/Network/DadiVor/Fuzz/FuzzRemoteSession.h"
#include "Core/Network/DadiVor/RemoteSession/CRouterCommandHandlerRelayFactory.h"
#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/RemoteSession/IRouterCommandHandlerRelay.h"
#include "Core/Network/DadiVor/RemoteSession/ReceivedRouterBCmd.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace ProcessCommandHandlerFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

kxdadivorfuzz::FuzzSessionOptions SessionOptions(kxdadivor::Direction direction, uint32_t features)
{
  kxdadivorfuzz::FuzzSessionOptions options;
  options.direction = direction;
  options.features = features;
  // The handler runs on its session's strand only.
  options.inPlace = true;
  return options;
}

class Session : public kxdadivorfuzz::FuzzRemoteSession
{
public:
  Session(kxdadivor::Direction direction, uint32_t features, uint32_t clientID)
    : FuzzRemoteSession(SessionOptions(direction, features))
    , m_ClientID(clientID)
  {
  }

  using FuzzRemoteSession::SendCmd;
  void SendCmd(const kxhelper::CCommand& command, const kxdadivor::SendHandler&, const kxdadivor::SendHandler&,
               kxhelper::CarrierType) override
  {
    sent.push_back(command);
  }
  uint32_t GetClientID() const override { return m_ClientID; }
  Identification GetIdentification() const override { return identification; }
  std::pair<uint32_t, uint16_t> GetSessionID() const override { return m_SessionID; }
  void setClientID(uint32_t clientID) override
  {
    if (clientID != 0 && (m_ClientID == 0 || m_ClientID == clientID))
      m_ClientID = clientID;
  }
  void SetIdentification(const Identification& record) override { identification = record; }
  void SetSessionID(uint32_t sessionID, uint16_t check) override { m_SessionID = {sessionID, check}; }
  std::pair<uint32_t, uint16_t> GetOrCreateSessionID() override
  {
    if (m_SessionID.first == 0)
      m_SessionID = {10000001, 7};
    return m_SessionID;
  }
  boost::shared_ptr<kxdadivor::ICarrier> GetCarrier(kxhelper::CarrierType) const override { return {}; }

  Identification identification{};
  std::vector<kxhelper::CCommand> sent;

private:
  uint32_t m_ClientID;
  std::pair<uint32_t, uint16_t> m_SessionID{0, 0};
};

// Reassembles chunks and hands the contents back to the handler as the routing library's relay
// does for commands addressed to this client.
class Relay : public kxdadivor::IRouterCommandHandlerRelay
{
public:
  explicit Relay(kxdadivor::IProcessCommandHandler& handler)
    : m_Handler(handler)
  {
  }

  void ReceivedRouterCmd(const kxhelper::CCommand& command, kxhelper::CarrierType carrier,
                         const kxhelper::tRouterCmd& header) override
  {
    try
    {
      if (!m_Reassembly.AddCCommand(command))
        return;
    }
    catch (const kxstd::CException&)
    {
      return;
    }
    boost::shared_ptr<kxhelper::CRCmdAck> ack;
    if (header.flags & kxhelper::tRouterCmd::SenderWaits)
      ack = kxhelper::CRCmdAck::MakeAck([](kxhelper::RCmdAckContent&) {});
    if (header.CommandType == kxhelper::tRouterCmd::ContentBCommand)
    {
      kxdadivor::ReceivedRouterBCmd record;
      record.SenderID = header.SenderID;
      record.TargetID = header.TargetID;
      record.Ack = ack;
      if (m_Reassembly.DeserializeBCmd(record.Command))
        m_Handler.ProcessRouterCmdBCmd(record);
      return;
    }
    std::vector<kxhelper::CCommand> commands;
    m_Reassembly.DeserializeCCmds(commands);
    for (const kxhelper::CCommand& inner : commands)
      m_Handler.ProcessRouterCmdCCmd(inner, carrier, header, ack);
  }

private:
  kxdadivor::IProcessCommandHandler& m_Handler;
  kxrcmd::RouterCmd m_Reassembly;
};

class RelayFactory : public kxdadivor::CRouterCommandHandlerRelayFactory
{
public:
  std::unique_ptr<kxdadivor::IRouterCommandHandlerRelay>
  CreateRelay(kxdadivor::IProcessCommandHandler& handler) override
  {
    return std::make_unique<Relay>(handler);
  }
};

const kxhelper::CarrierType Carriers[] = {kxhelper::CarrierType::Router, kxhelper::CarrierType::UdpToPartner,
                                          kxhelper::CarrierType::UdpToRouter, kxhelper::CarrierType::BestCarrier};

void CheckIdentification(const kxdadivor::IdentificationRecord& record)
{
  if (record[4] < kxdadivor::IProcessCommandHandler::MinorVersionFeatureFlags)
    Check(record[5] == 0);
  if ((record[5] & 0x100) == 0)
    Check(record[6] == 0);
  if ((record[5] & 0x4000) == 0)
    Check(record[7] == 0);
}

kxhelper::CCommand BucketPacket(kxdadivorfuzz::FuzzInput& input, uint8_t op)
{
  kxhelper::CCommand command(kxhelper::CMD_DATA_BUCKET_STREAM);
  const uint64_t size = 20 + input.Byte() * 20u;
  command.AllocateData(size);
  std::fill(command.GetData(), command.GetData() + size, 0);
  CCmdDataStreamHeaderWriter writer(command);
  writer.SetHeaderLength(20);
  writer.SetStreamId(input.Byte() % 8);
  writer.SetPacketId(input.U32());
  writer.SetFlags((op & 0x10) ? 0x10 : 0);
  return command;
}

} // namespace ProcessCommandHandlerFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace ProcessCommandHandlerFuzzerDetail;
  static const bool installed = [] {
    kxdadivor::CRouterCommandHandlerRelayFactory::Install(std::make_unique<RelayFactory>());
    return true;
  }();
  (void)installed;

  kxdadivorfuzz::FuzzInput input(data, size);
  const uint8_t setup = input.Byte();
  const auto session = boost::make_shared<Session>((setup & 1) ? kxdadivor::Dir_Incoming : kxdadivor::Dir_Outgoing,
                                                   (setup & 2) ? 16u : 0u, (setup & 4) ? 5u : 0u);
  uint64_t now = 1000000000;
  uint64_t forward = 0;
  {
    kxdadivor::IProcessCommandHandler handler(*session);
    handler.SetClock([&now] { return now; });
    for (int step = 0; step < 512 && !input.Empty(); ++step)
    {
      const uint8_t op = input.Byte();
      const kxhelper::CarrierType carrier = Carriers[(op >> 2) & 3];
      switch (op % 4)
      {
      case 0:
      {
        // Any type, any payload.
        const uint16_t type = input.Byte();
        const std::vector<unsigned char> payload = input.Bytes(input.U16() % 2048);
        kxdadivor::DispatchReceivedCommand(handler, kxhelper::CCommand(type, payload.data(), payload.size()), carrier);
        break;
      }
      case 1:
      {
        // A well-formed routed command whose content is fuzzed; a BCommand content gets a proper
        // class and type now and then so that the router-command table is reached.
        const uint16_t kind = 1 + input.Byte() % 3;
        std::vector<unsigned char> content = input.Bytes(input.U16() % 4096);
        if (kind == 1 && (op & 0x20))
        {
          kxhelper::BCommand command(input.Byte() % 20, (op & 0x40) ? 7 : 11, kxhelper::BCommand());
          command.AddParamUInt(1, input.U32());
          command.AddParamUInt(2, input.U32());
          command.AddParamUInt(3, input.Byte());
          command.AddParam(4, content.data(), content.size());
          const kxhelper::ByteArrayTuple bytes = command.Serialize();
          content.assign(bytes.get<1>().get(), bytes.get<1>().get() + bytes.get<0>());
        }
        const uint32_t sender = input.U32();
        const std::vector<kxhelper::CCommand> chunks = kxrcmd::RouterCmd::ChunkPayload(
            kxhelper::MakeByteArrayTuple(content), 1, sender, kind, std::chrono::milliseconds(0),
            kxhelper::RCmdAckMap::AckHandler(), kxrcmd::RouterCmd::MinChunkSize);
        for (kxhelper::CCommand chunk : chunks)
        {
          if (op & 0x80)
          {
            // The sender waits: the content comes with an acknowledgement.
            kxhelper::tRouterCmd header = kxhelper::tRouterCmd::Read(chunk.GetData());
            header.flags |= kxhelper::tRouterCmd::SenderWaits;
            header.Write(chunk.GetData());
          }
          handler.ProcessGatewayCommand(chunk, carrier, nullptr);
        }
        break;
      }
      case 2:
        // The clock, mostly forward, now and then back.
        if (op & 0x80)
          now -= input.Byte();
        else
        {
          const uint64_t step = input.U16() * 10u;
          now += step;
          forward += step;
        }
        break;
      default:
        handler.CmdDataBucketStream(BucketPacket(input, op), carrier);
        break;
      }
      CheckIdentification(session->identification);
    }
  }
  for (const kxhelper::CCommand& sent : session->sent)
  {
    if (sent.type == kxhelper::CMD_SESSIONID)
      Check(sent.length == 8 && sent.GetData()[0] == 8 && sent.GetData()[1] == 0);
    if (sent.type == kxhelper::CMD_DATA_BUCKET_STREAM_ACK)
    {
      const std::optional<kxdadivor::BucketStreamAck> ack = kxdadivor::BucketStreamAck::Read(sent);
      Check(ack && ack->receiveDuration <= forward);
    }
  }
  return 0;
}
