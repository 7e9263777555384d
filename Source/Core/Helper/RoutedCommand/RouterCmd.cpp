#include "Core/Helper/RoutedCommand/RouterCmd.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/BitScramble.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/RoutedCommand/tRouterCmd.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/TextHelpers/HexString.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace kxrcmd
{

namespace RouterCmdDetail
{

constexpr uint64_t MaxDumpedContent = 2048;

// Cuts a content of the given length into chunks. fill(destination, offset, count) writes the
// content bytes [offset, offset + count) straight into a chunk, so the content needs no
// contiguous copy of its own. The ids are taken only once every chunk is filled: a fill that
// throws leaves the counter and the acknowledgement map as they were.
template <typename Fill>
std::vector<kxhelper::CCommand> ChunkContent(uint64_t length, Fill&& fill, uint32_t TargetID, uint32_t SenderID,
                                             uint16_t CommandType, std::chrono::milliseconds timeout,
                                             const kxhelper::RCmdAckMap::AckHandler& handler, uint32_t maxChunkSize)
{
  using kxhelper::tRouterCmd;
  const uint32_t chunkSize = std::min(std::max(maxChunkSize, RouterCmd::MinChunkSize), RouterCmd::MaxChunkSize);
  // An empty content still goes as one empty chunk: with none, the acknowledgement would wait
  // under an id that belongs to someone else's command.
  const uint64_t count = std::max<uint64_t>(1, (length + chunkSize - 1) / chunkSize);
  if (count > std::numeric_limits<uint32_t>::max())
    throw kxstd::CException("RouterCmd::ChunkPayload(): content too long");

  std::vector<kxhelper::CCommand> chunks;
  chunks.reserve(static_cast<size_t>(count));
  uint64_t offset = 0;
  for (uint64_t i = 0; i < count; ++i)
  {
    const uint64_t k = std::min<uint64_t>(length - offset, chunkSize);
    kxhelper::CCommand chunk(kxhelper::CMD_ROUTERCMD);
    chunk.AllocateData(tRouterCmd::Size + k);
    if (k != 0)
      fill(chunk.GetData() + tRouterCmd::Size, offset, k);
    chunks.push_back(std::move(chunk));
    offset += k;
  }

  const uint32_t firstId = kxhelper::RCmdAckMap::ReserveCommandIDs(static_cast<uint32_t>(count));
  for (uint64_t i = 0; i < count; ++i)
  {
    kxhelper::CCommand& chunk = chunks[static_cast<size_t>(i)];
    tRouterCmd header;
    header.CommandType = CommandType;
    header.SenderID = SenderID;
    header.TargetID = TargetID;
    header.CommandID = static_cast<uint32_t>(firstId + i);
    header.lengthOfData = static_cast<uint16_t>(chunk.length - tRouterCmd::Size);
    if (i == 0)
      header.flags |= tRouterCmd::FirstChunk;
    if (i + 1 == count)
      header.flags |= handler ? (tRouterCmd::LastChunk | tRouterCmd::SenderWaits | tRouterCmd::AnswerWithAck)
                              : tRouterCmd::LastChunk;
    header.Write(chunk.GetData());
  }

  if (handler)
    kxhelper::RCmdAckMap::AddAckHandler(static_cast<uint32_t>(firstId + count - 1), TargetID, handler, timeout);
  return chunks;
}

} // namespace RouterCmdDetail

kxhelper::ByteBudget& RouterCmd::GetProcessBudget()
{
  // Never destroyed: reassemblers owned by other long-lived objects give their bytes back to it
  // whenever those are destroyed.
  static kxhelper::ByteBudget* const budget = new kxhelper::ByteBudget(DefaultProcessBudget);
  return *budget;
}

RouterCmd::RouterCmd()
  : RouterCmd(DefaultMaxContentSize, DefaultMaxIncompleteContents)
{
}

RouterCmd::RouterCmd(uint64_t maxContentSize, size_t maxIncompleteContents)
  : m_AssembledCharge(GetProcessBudget())
  , m_MaxContentSize(maxContentSize)
  , m_MaxIncompleteContents(maxIncompleteContents)
{
}

void RouterCmd::ClearAssembled()
{
  m_Complete = false;
  // Give the memory back: a content may have been large.
  std::vector<unsigned char>().swap(m_Assembled);
  m_AssembledCharge.Release();
}

void RouterCmd::ResetStream(uint32_t senderId)
{
  m_Streams.erase(senderId);
}

bool RouterCmd::AddCCommand(const kxhelper::CCommand& command)
{
  using kxhelper::tRouterCmd;
  // Only the bytes the command holds count, whatever its length field says.
  const unsigned char* payload = command.GetData();
  const uint64_t L = payload != nullptr ? std::min(command.length, command.GetAllocatedSize()) : 0;
  if (L < tRouterCmd::Size)
    throw kxstd::CException("Command too short");
  const tRouterCmd header = tRouterCmd::Read(payload);
  const uint64_t H = header.headerLength;
  if (H < tRouterCmd::Size)
    throw kxstd::CException("Header too short");
  if (L < H)
    throw kxstd::CException("Not enough data for header");
  const uint64_t dataStart = H + header.offsetToData;
  const uint64_t dataEnd = dataStart + header.lengthOfData;
  if (dataEnd > L)
    throw kxstd::CException("Not enough data for offsetToData and lengthOfData");
  const unsigned char* data = payload + dataStart;
  const bool first = (header.flags & tRouterCmd::FirstChunk) != 0;
  const bool last = (header.flags & tRouterCmd::LastChunk) != 0;

  if (first && last)
  {
    if (m_Complete)
    {
      ClearAssembled();
      throw kxstd::CException("Command already finished");
    }
    if (header.lengthOfData > m_MaxContentSize || !m_AssembledCharge.Resize(header.lengthOfData))
      throw kxstd::CException("Command too long");
    m_Complete = true;
    m_Assembled.assign(data, data + header.lengthOfData);
  }
  else
  {
    auto found = m_Streams.find(header.SenderID);
    if (found != m_Streams.end() && found->second.finished)
    {
      ResetStream(header.SenderID);
      throw kxstd::CException("Command already finished");
    }
    if (first)
    {
      if (found != m_Streams.end())
      {
        kxhelper::LogF(200,
                       L"RouterCmd::AddCCommand(): Received beginning of new stream, but previous was not finished. "
                       L"Discard old data (%1% Bytes).",
                       found->second.buffer.size());
        found->second = StreamState(GetProcessBudget());
      }
      else
      {
        // A peer chooses the sender ids it puts in the header: bound what it can leave open.
        if (m_Streams.size() >= m_MaxIncompleteContents)
          throw kxstd::CException("Too many incomplete commands");
        found = m_Streams.emplace(header.SenderID, StreamState(GetProcessBudget())).first;
      }
      found->second.firstCommandId = header.CommandID;
    }
    else
    {
      if (found == m_Streams.end())
      {
        kxhelper::LogF(
            200, L"RouterCmd::AddCCommand(): Discard command (%1% Bytes) because first chunk was not received.", 0);
        throw kxstd::CException("First chunk is missing from big command");
      }
      StreamState& state = found->second;
      if (header.CommandID != static_cast<uint32_t>(state.lastCommandId + 1))
      {
        const bool outside = static_cast<uint32_t>(header.CommandID - state.firstCommandId) > 0xFFFF ||
                             static_cast<uint32_t>(state.lastCommandId - header.CommandID) > 0xFFFF;
        if (header.CommandID == state.firstCommandId || outside)
        {
          ResetStream(header.SenderID);
          throw kxstd::CException("Chunk is missing from big command");
        }
        kxhelper::LogF(200, L"RouterCmd::AddCCommand(): Received duplicate Command. Discard %1% Bytes.",
                       header.lengthOfData);
        return false;
      }
    }

    StreamState& state = found->second;
    if (state.buffer.size() + uint64_t(header.lengthOfData) > m_MaxContentSize ||
        !state.charge.Grow(header.lengthOfData))
    {
      ResetStream(header.SenderID);
      throw kxstd::CException("Command too long");
    }
    state.started = true;
    state.lastCommandId = header.CommandID;
    state.finished = last;
    state.buffer.insert(state.buffer.end(), data, data + header.lengthOfData);

    if (last)
    {
      if (m_Complete)
      {
        // The finished state stays until this sender's next chunk.
        ClearAssembled();
        throw kxstd::CException("Command already finished");
      }
      m_Complete = true;
      // Nothing is assembled while m_Complete is clear, so the buffer simply moves over.
      m_Assembled = std::move(state.buffer);
      m_AssembledCharge = std::move(state.charge);
      ResetStream(header.SenderID);
    }
  }

  if (dataEnd < L)
    kxhelper::LogF(300, L"RouterCmd::AddCCommand(): Data remaining (%1% Bytes)", L - dataEnd);
  return last;
}

bool RouterCmd::AddCCommands(const std::vector<kxhelper::CCommand>& commands)
{
  bool result = false;
  for (const kxhelper::CCommand& command : commands)
    result = AddCCommand(command);
  return result;
}

bool RouterCmd::DeserializeBCmd(kxhelper::BCommand& command)
{
  if (!m_Complete)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::Log(L"RouterCmd::DeserializeBCmd(): command not finished", 300);
    return false;
  }
  try
  {
    command.Deserialize(m_Assembled.data(), m_Assembled.size());
  }
  catch (const kxstd::CException& e)
  {
    kxhelper::LogF(70, L"RouterCmd::DeserializeBCmd(): Threw exception %1% size %2%", kxstd::Utf8ToWString(e.what()),
                   m_Assembled.size());
    if (m_Assembled.size() <= RouterCmdDetail::MaxDumpedContent && kxhelper::GetLogLevel() <= 70)
      kxhelper::LogF(70, L"RouterCmd::DeserializeBCmd():DumpBinaryData %1%",
                     kxhelper::HexDump(m_Assembled.data(), m_Assembled.size()));
    ClearAssembled();
    return false;
  }
  ClearAssembled();
  return true;
}

bool RouterCmd::DeserializeCCmd(kxhelper::CCommand& command)
{
  if (!m_Complete)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::Log(L"RouterCmd::DeserializeCCmd(): command not finished", 300);
    ClearAssembled();
    return false;
  }
  uint64_t offset = 0;
  const bool ok = ReadCCommand(m_Assembled.data(), offset, m_Assembled.size(), command);
  ClearAssembled();
  return ok;
}

bool RouterCmd::DeserializeCCmds(std::vector<kxhelper::CCommand>& commands)
{
  if (!m_Complete)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::Log(L"RouterCmd::DeserializeCCmds(): command not finished", 300);
    ClearAssembled();
    return false;
  }
  const uint64_t size = m_Assembled.size();
  commands.reserve(commands.size() + static_cast<size_t>((size + MaxChunkSize - 1) / MaxChunkSize));
  uint64_t offset = 0;
  while (offset < size)
  {
    kxhelper::CCommand command;
    if (!ReadCCommand(m_Assembled.data(), offset, size, command))
    {
      ClearAssembled();
      return false;
    }
    commands.push_back(std::move(command));
  }
  ClearAssembled();
  return true;
}

bool RouterCmd::ReadCCommand(const unsigned char* bytes, uint64_t& offset, uint64_t size, kxhelper::CCommand& command)
{
  if (offset > size)
    return false;
  kxhelper::ByteReader reader(bytes + offset, size - offset);
  uint16_t type = 0;
  uint32_t length = 0;
  const unsigned char* payload = nullptr;
  if (!reader.Read(type) || !reader.Read(length) || !reader.ReadBytes(length, payload))
    return false;
  command.type = type;
  command.length = length;
  if (length != 0)
  {
    command.AllocateData(length);
    std::memcpy(command.GetData(), payload, length);
    if (kxhelper::IsScrambledCommandType(type))
      kxhelper::BitDescramble(command.GetData(), length);
  }
  offset += reader.GetPosition();
  return true;
}

std::vector<kxhelper::CCommand> RouterCmd::SerializeBCmd(const kxhelper::BCommand& command, uint32_t TargetID,
                                                         uint32_t SenderID, const AckCallback& callback,
                                                         std::chrono::milliseconds timeout, uint32_t maxChunkSize)
{
  kxhelper::RCmdAckMap::AckHandler handler;
  if (callback)
    handler = [callback](AckResult result, uint32_t senderId, const kxhelper::ByteArrayTuple& payload) {
      AckWrapper(callback, result, senderId, payload);
    };
  return SerializeBCmdRaw(command, TargetID, SenderID, handler, timeout, maxChunkSize);
}

std::vector<kxhelper::CCommand> RouterCmd::SerializeBCmdRaw(const kxhelper::BCommand& command, uint32_t TargetID,
                                                            uint32_t SenderID,
                                                            const kxhelper::RCmdAckMap::AckHandler& handler,
                                                            std::chrono::milliseconds timeout, uint32_t maxChunkSize)
{
  // The chunks take the serialized form straight from the command's parameters.
  return RouterCmdDetail::ChunkContent(
      command.GetSerializedSize(),
      [&command](unsigned char* destination, uint64_t offset, uint64_t count) {
        command.SerializeRange(destination, offset, count);
      },
      TargetID, SenderID, kxhelper::tRouterCmd::ContentBCommand, timeout, handler, maxChunkSize);
}

std::vector<unsigned char> RouterCmd::MakeCCommandRecords(const std::vector<kxhelper::CCommand>& commands)
{
  std::vector<unsigned char> records;
  for (const kxhelper::CCommand& command : commands)
  {
    if (command.length > std::numeric_limits<uint32_t>::max())
      throw kxstd::CException("RouterCmd::MakeCCommandRecords(): command too long");
    kxhelper::ByteWriter writer(records);
    writer.Write(command.type);
    writer.Write(static_cast<uint32_t>(command.length));
    command.AppendPayload(records);
  }
  return records;
}

std::vector<kxhelper::CCommand> RouterCmd::SerializeCCmds(const std::vector<kxhelper::CCommand>& commands,
                                                          uint32_t TargetID, uint32_t SenderID,
                                                          const kxhelper::RCmdAckMap::AckHandler& handler,
                                                          std::chrono::milliseconds timeout, uint32_t maxChunkSize)
{
  const std::vector<unsigned char> records = MakeCCommandRecords(commands);
  const uint16_t kind =
      commands.size() == 1 ? kxhelper::tRouterCmd::ContentCCommand : kxhelper::tRouterCmd::ContentCCommands;
  const unsigned char* source = records.data();
  return RouterCmdDetail::ChunkContent(
      records.size(),
      [source](unsigned char* destination, uint64_t offset, uint64_t count) {
        std::memcpy(destination, source + offset, static_cast<size_t>(count));
      },
      TargetID, SenderID, kind, timeout, handler, maxChunkSize);
}

std::vector<kxhelper::CCommand> RouterCmd::ChunkPayload(const kxhelper::ByteArrayTuple& bytes, uint32_t TargetID,
                                                        uint32_t SenderID, uint16_t CommandType,
                                                        std::chrono::milliseconds timeout,
                                                        const kxhelper::RCmdAckMap::AckHandler& handler,
                                                        uint32_t maxChunkSize)
{
  const uint64_t length = bytes.get<1>() ? bytes.get<0>() : 0;
  const unsigned char* source = bytes.get<1>().get();
  return RouterCmdDetail::ChunkContent(
      length,
      [source](unsigned char* destination, uint64_t offset, uint64_t count) {
        std::memcpy(destination, source + offset, static_cast<size_t>(count));
      },
      TargetID, SenderID, CommandType, timeout, handler, maxChunkSize);
}

} // namespace kxrcmd
