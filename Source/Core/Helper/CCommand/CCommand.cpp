#include "Core/Helper/CCommand/CCommand.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/ByteArray/UniqueByteCopy.h"
#include "Core/Helper/CCommand/CommandPriority.h"
#include "Core/Helper/CCommand/IByteSink.h"
#include "Core/Helper/CCommand/ICCommandAttachment.h"
#include "Core/Helper/CCommand/StreamHeader.h"
#include "Core/Helper/CommandTypes/BitScramble.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <algorithm>
#include <cstring>

namespace kxhelper
{

CCommand::CCommand()
{
  SetData(0, nullptr, 0);
}

CCommand::CCommand(uint16_t commandType)
{
  SetData(commandType, nullptr, 0);
}

CCommand::CCommand(uint16_t commandType, const void* data, uint64_t dataLength)
{
  SetData(commandType, data, dataLength);
}

CCommand::CCommand(const CCommand& other)
  : type(other.type)
  , length(other.length)
  , m_Payload(CopyToUniqueBuffer(other.m_Payload.get(), other.m_Allocated))
  , m_Allocated(m_Payload ? other.m_Allocated : 0)
  , priority(other.priority)
  , attachment(other.attachment ? other.attachment->Clone() : nullptr)
  , streamClass(other.streamClass)
  , segmentFlags(other.segmentFlags)
{
}

CCommand& CCommand::operator=(const CCommand& other)
{
  if (this == &other)
    return *this;
  CCommand copy(other);
  *this = std::move(copy);
  return *this;
}

CCommand::CCommand(CCommand&& other) noexcept
  : type(other.type)
  , length(other.length)
  , m_Payload(std::move(other.m_Payload))
  , m_Allocated(other.m_Allocated)
  , priority(other.priority)
  , attachment(std::move(other.attachment))
  , streamClass(other.streamClass)
  , segmentFlags(other.segmentFlags)
{
  other.SetData(0, nullptr, 0);
}

CCommand& CCommand::operator=(CCommand&& other) noexcept
{
  if (this == &other)
    return *this;
  type = other.type;
  length = other.length;
  m_Payload = std::move(other.m_Payload);
  m_Allocated = other.m_Allocated;
  priority = other.priority;
  attachment = std::move(other.attachment);
  streamClass = other.streamClass;
  segmentFlags = other.segmentFlags;
  other.SetData(0, nullptr, 0);
  return *this;
}

CCommand::~CCommand() = default;

void CCommand::SetData(uint16_t commandType, const void* data, uint64_t dataLength)
{
  type = commandType;
  length = dataLength;
  m_Payload = CopyToUniqueBuffer(static_cast<const unsigned char*>(data), dataLength);
  m_Allocated = m_Payload ? dataLength : 0;
  ResetAttributes();
}

void CCommand::ResetAttributes()
{
  priority = DefaultPriority;
  segmentFlags = SegmentDefault;
  attachment.reset();
}

uint64_t CCommand::AllocateData(uint64_t dataLength)
{
  m_Payload.reset();
  m_Allocated = 0;
  if (dataLength != 0)
    length = dataLength;
  if (length == 0)
    return 0;
  m_Payload.reset(new unsigned char[length]);
  m_Allocated = length;
  return length;
}

uint32_t CCommand::GetV2SegmentFlags() const
{
  uint32_t flags = 0;
  if (segmentFlags & SegmentFirst)
    flags |= StreamHeaderV2FirstSegment;
  if (segmentFlags & SegmentLast)
    flags |= StreamHeaderV2LastSegment;
  if (segmentFlags & SegmentQueueBit)
    flags |= StreamHeaderV2QueueBit;
  return flags;
}

void CCommand::SetSegmentFlagsFromV2(uint32_t v2Flags)
{
  uint8_t flags = segmentFlags & static_cast<uint8_t>(~(SegmentFirst | SegmentLast | SegmentQueueBit));
  if (v2Flags & StreamHeaderV2FirstSegment)
    flags |= SegmentFirst;
  if (v2Flags & StreamHeaderV2LastSegment)
    flags |= SegmentLast;
  if (v2Flags & StreamHeaderV2QueueBit)
    flags |= SegmentQueueBit;
  segmentFlags = flags;
}

bool CCommand::UsesProtectedUdpBuffer() const
{
  return IsUdpProtectedCommandType(type);
}

void CCommand::PushHeaderInStreambufV1(IByteSink& sink, uint16_t commandType, uint64_t dataLength)
{
  unsigned char header[StreamHeaderV1Size];
  LittleEndian::WriteU16(header, StreamHeaderV1Magic);
  header[2] = static_cast<unsigned char>(commandType);
  LittleEndian::WriteU16(header + 3, static_cast<uint16_t>(dataLength & 0xFFFF));
  if (header[2] == 0)
    LogF(400, L"CCommand::PushHeaderInStreambufV1: command type is 0. ulLength=%1%", dataLength);
  sink.Append(header, sizeof header);
}

void CCommand::PushHeaderInStreambufV2(IByteSink& sink, uint16_t commandType, uint32_t dataLength,
                                       uint32_t commandNumber, uint32_t ackNumber, uint32_t flags)
{
  unsigned char header[StreamHeaderV2Size];
  LittleEndian::WriteU16(header, StreamHeaderV2Magic);
  LittleEndian::WriteU16(header + 2, commandType);
  LittleEndian::WriteU32(header + 4, dataLength);
  LittleEndian::WriteU32(header + 8, commandNumber);
  LittleEndian::WriteU32(header + 12, ackNumber);
  LittleEndian::WriteU32(header + 16, flags);
  LittleEndian::WriteU32(header + 20, StreamHeaderV2Size);
  if (commandType == 0)
    LogF(400,
         L"CCommand::PushHeaderInStreambufV2: command type is 0. length=%1% commandNumber=%2% ackNumber=%3% flags=%4%",
         dataLength, commandNumber, ackNumber, flags);
  sink.Append(header, sizeof header);
}

void CCommand::WriteRawPayload(IByteSink& sink) const
{
  const uint64_t held = std::min(length, m_Allocated);
  if (held != 0)
    sink.Append(m_Payload.get(), static_cast<size_t>(held));
  if (held == length)
    return;
  static const unsigned char zeros[4096] = {};
  for (uint64_t missing = length - held; missing != 0;)
  {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(missing, sizeof zeros));
    sink.Append(zeros, n);
    missing -= n;
  }
}

void CCommand::WritePayloadToStreambuf(IByteSink& sink) const
{
  if (length == 0)
    return;
  if (!IsScrambledCommandType(type))
  {
    WriteRawPayload(sink);
    return;
  }
  std::vector<unsigned char> scrambled;
  AppendPayload(scrambled);
  sink.Append(scrambled.data(), scrambled.size());
}

void CCommand::WriteV1FramedToStreambuf(IByteSink& sink) const
{
  PushHeaderInStreambufV1(sink, type, length);
  WritePayloadToStreambuf(sink);
}

void CCommand::WriteV1FramedToSendBuffer(IByteSink& buffer) const
{
  buffer.Reserve(static_cast<size_t>(GetV1FramedSize()));
  WriteV1FramedToStreambuf(buffer);
}

void CCommand::AppendPayload(std::vector<unsigned char>& bytes) const
{
  if (length == 0)
    return;
  const size_t start = bytes.size();
  bytes.resize(start + static_cast<size_t>(length), 0);
  const uint64_t held = std::min(length, m_Allocated);
  if (held != 0)
    std::memcpy(bytes.data() + start, m_Payload.get(), static_cast<size_t>(held));
  if (IsScrambledCommandType(type))
    BitScramble(bytes.data() + start, static_cast<size_t>(length));
}

void CCommand::LogCommand() const
{
  if (GetLogLevel() > 100)
    return;
  LogF(100, L"CCMD: %1% (%2%), size = %3% prio = %4%", type, GetCommandTypeName(type), length,
       GetPriorityName(priority));
}

} // namespace kxhelper
