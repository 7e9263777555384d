#include "Core/Helper/CCommand/FramedCommandReader.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/BitScramble.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

namespace kxhelper
{

boost::system::error_code FramedCommandReader::Fail(int code)
{
  m_Failure = kxdadivor::error::make_error_code(code);
  return m_Failure;
}

void FramedCommandReader::Reset()
{
  m_State = State::Start;
  m_Header = StreamHeader();
  m_Failure.clear();
}

boost::system::error_code FramedCommandReader::Read(const unsigned char* bytes, size_t size, size_t& consumed,
                                                    CCommand& command, StreamHeader& header)
{
  namespace dv = kxdadivor::error;

  consumed = 0;
  if (m_Failure)
    return m_Failure;

  for (;;)
  {
    const unsigned char* at = bytes + consumed;
    const size_t left = size - consumed;
    switch (m_State)
    {
    case State::Start:
    {
      if (left < 2)
        return dv::make_error_code(dv::not_enough_data);
      const uint16_t magic = LittleEndian::ReadU16(at);
      if (magic == StreamHeaderV1Magic)
        m_State = State::V1Header;
      else if (magic == StreamHeaderV2Magic)
        m_State = State::V2Header;
      else
        return Fail(dv::wrong_magic_code);
      m_Header = StreamHeader();
      m_Header.magic = magic;
      consumed += 2;
      break;
    }
    case State::V1Header:
    {
      if (left < 3)
        return dv::make_error_code(dv::not_enough_data);
      m_Header.type = at[0];
      m_Header.length = LittleEndian::ReadU16(at + 1);
      if (m_Header.length > MaxFramedPayloadLength)
        return Fail(dv::length_too_long);
      consumed += 3;
      m_State = State::Payload;
      break;
    }
    case State::V2Header:
    {
      if (left < StreamHeaderV2Size - 2)
        return dv::make_error_code(dv::not_enough_data);
      m_Header.type = LittleEndian::ReadU16(at);
      m_Header.length = LittleEndian::ReadU32(at + 2);
      m_Header.commandNumber = LittleEndian::ReadU32(at + 6);
      m_Header.ackNumber = LittleEndian::ReadU32(at + 10);
      m_Header.flags = LittleEndian::ReadU32(at + 14);
      m_Header.dataOffset = LittleEndian::ReadU32(at + 18);
      if (m_Header.dataOffset < StreamHeaderV2Size)
        return Fail(dv::offset_too_short);
      if (m_Header.dataOffset > MaxStreamHeaderDataOffset)
        return Fail(dv::offset_too_long);
      if (m_Header.length > MaxFramedPayloadLength)
        return Fail(dv::length_too_long);
      consumed += StreamHeaderV2Size - 2;
      m_State = m_Header.dataOffset == StreamHeaderV2Size ? State::Payload : State::Extension;
      break;
    }
    case State::Extension:
    {
      const size_t extension = m_Header.dataOffset - StreamHeaderV2Size;
      if (left < extension)
        return dv::make_error_code(dv::not_enough_data);
      consumed += extension;
      m_State = State::Payload;
      break;
    }
    case State::Payload:
    {
      if (left < m_Header.length)
        return dv::make_error_code(dv::not_enough_data);
      command.SetData(m_Header.type, at, m_Header.length);
      if (m_Header.length != 0 && IsScrambledCommandType(m_Header.type))
        BitDescramble(command.GetData(), m_Header.length);
      consumed += m_Header.length;
      header = m_Header;
      m_State = State::Start;
      return boost::system::error_code();
    }
    default:
      return Fail(dv::wrong_state);
    }
  }
}

} // namespace kxhelper
