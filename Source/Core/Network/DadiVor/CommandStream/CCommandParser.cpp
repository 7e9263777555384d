#include "Core/Network/DadiVor/CommandStream/CCommandParser.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/TextHelpers/HexString.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <algorithm>

namespace kxdadivor
{

namespace CCommandParserDetail
{

CCommandHeader FromStreamHeader(const kxhelper::StreamHeader& read)
{
  CCommandHeader header;
  kxhelper::LittleEndian::WriteU16(header.magicCode, read.magic);
  header.commandType = read.type;
  header.length = read.length;
  header.commandNumber = read.commandNumber;
  header.ackNumber = read.ackNumber;
  header.flags = read.flags;
  header.dataOffset = read.dataOffset;
  return header;
}

// The header bytes that the reader's state checks as one part and that stay consumed when the
// check fails.
size_t FailedPartSize(kxhelper::FramedCommandReader::State state)
{
  using State = kxhelper::FramedCommandReader::State;
  switch (state)
  {
  case State::Start:
    return 2;
  case State::V1Header:
    return kxhelper::StreamHeaderV1Size - 2;
  case State::V2Header:
    return kxhelper::StreamHeaderV2Size - 2;
  default:
    return 0;
  }
}

} // namespace CCommandParserDetail

CCommandParser::CCommandParser() = default;

void CCommandParser::Append(const void* data, size_t length)
{
  if (length == 0)
    return;
  // Reuse the space of consumed bytes: at once when everything was consumed, otherwise when the
  // new bytes would not fit behind the others, so that the unread rest moves seldom.
  if (m_ReadPosition == m_Buffer.size())
  {
    m_Buffer.clear();
    m_ReadPosition = 0;
  }
  else if (m_ReadPosition != 0 && m_Buffer.size() + length > m_Buffer.capacity())
  {
    m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(m_ReadPosition));
    m_ReadPosition = 0;
  }
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  m_Buffer.insert(m_Buffer.end(), bytes, bytes + length);
}

boost::system::error_code CCommandParser::Parse(kxhelper::CCommand& command, CCommandHeader& header)
{
  const bool failedBefore = m_Reader.HasFailed();
  size_t consumed = 0;
  kxhelper::StreamHeader read;
  const boost::system::error_code result =
      m_Reader.Read(m_Buffer.data() + m_ReadPosition, GetAvailable(), consumed, command, read);
  m_ReadPosition += consumed;
  if (!result)
  {
    header = CCommandParserDetail::FromStreamHeader(read);
    m_WrongMagic[0] = m_WrongMagic[1] = 0;
    return result;
  }
  if (result == error::not_enough_data || failedBefore)
    return result;

  // A broken stream: the header part the failing check read stays consumed (the reader checks
  // only parts that are there in full).
  const kxhelper::FramedCommandReader::State state = m_Reader.GetState();
  const size_t failed = std::min(CCommandParserDetail::FailedPartSize(state), GetAvailable());
  if (state == kxhelper::FramedCommandReader::State::Start && failed == 2)
  {
    m_WrongMagic[0] = m_Buffer[m_ReadPosition];
    m_WrongMagic[1] = m_Buffer[m_ReadPosition + 1];
  }
  m_ReadPosition += failed;
  return result;
}

void CCommandParser::Reset()
{
  m_Buffer.clear();
  m_ReadPosition = 0;
  m_Reader.Reset();
  m_WrongMagic[0] = m_WrongMagic[1] = 0;
}

CCommandParser::State CCommandParser::GetState() const
{
  return static_cast<State>(static_cast<int32_t>(m_Reader.GetState()) + 1);
}

CCommandHeader CCommandParser::GetHeaderInProgress() const
{
  if (m_Reader.GetState() != kxhelper::FramedCommandReader::State::Start)
    return CCommandParserDetail::FromStreamHeader(m_Reader.GetHeader());
  CCommandHeader header;
  header.magicCode[0] = m_WrongMagic[0];
  header.magicCode[1] = m_WrongMagic[1];
  return header;
}

std::wstring CCommandParser::Dump(size_t limit) const
{
  const CCommandHeader header = GetHeaderInProgress();
  std::wstring text = L"State: " + std::to_wstring(GetState());
  text += L" MC: " + std::to_wstring(header.magicCode[0]) + L" " + std::to_wstring(header.magicCode[1]);
  text += L" CT: " + std::to_wstring(header.commandType);
  text += L" L: " + std::to_wstring(header.length);
  text += L" CN: " + std::to_wstring(header.commandNumber);
  text += L" AN: " + std::to_wstring(header.ackNumber);
  text += L" F: " + std::to_wstring(header.flags);
  text += L" O: " + std::to_wstring(header.dataOffset);
  text += L"\n";
  const size_t available = GetAvailable();
  const size_t count = limit > 0 && limit < available ? limit : available;
  text += kxhelper::HexDump(m_Buffer.data() + m_ReadPosition, count);
  return text;
}

} // namespace kxdadivor
