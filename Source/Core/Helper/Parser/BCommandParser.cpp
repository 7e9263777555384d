#include "Core/Helper/Parser/BCommandParser.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/StreamData/IStreamData.h"
#include "Core/Helper/StreamData/StreamDataFactory.h"

namespace kxhelper
{

BCommandParser::BCommandParser(StreamCompression compression, uint64_t maxCommandSize, uint64_t maxBufferedSize)
    : m_Store(StreamDataFactory::Implementation::Create(1, compression, false)),
      m_MaxCommandSize(maxCommandSize),
      m_MaxBufferedSize(maxBufferedSize)
{
  if (m_Store)
    m_Store->SetOutputLimit(maxBufferedSize);
}

BCommandParser::~BCommandParser() = default;

void BCommandParser::FailStream(const wchar_t* reason, uint64_t bytes)
{
  LogF(400, L"BCommandParser: %1% (%2% bytes), stream data dropped", reason, bytes);
  m_Failed = true;
}

void BCommandParser::Feed(const unsigned char* mainBytes, size_t mainLength, const unsigned char*, size_t)
{
  if (mainLength == 0 || !m_Store || m_Failed)
    return;
  // The compressing stores hold their output to the limit themselves; the plain one is held here.
  const uint64_t buffered = m_Store->GetSize();
  if (buffered + mainLength > m_MaxBufferedSize)
  {
    FailStream(L"too many unread bytes", buffered + mainLength);
    m_Store->Clear();
    return;
  }
  m_Store->AddData(mainBytes, mainLength, true);
}

void BCommandParser::ResetPartialState()
{
  m_Current.reset();
  m_Remaining = 0;
  m_State = ExpectCommandHeader;
  m_ParamId = 0;
  m_ParamLength = 0;
  m_CommandSize = 0;
}

boost::shared_ptr<BCommand> BCommandParser::FinishCommand()
{
  const bool storeEmpty = m_Store->IsEmpty();
  boost::shared_ptr<BCommand> command = m_Current;
  const uint16_t flags = static_cast<uint16_t>(m_AddFlags.exchange(0) | m_PendingFirst);
  if (flags != 0)
    command->SetStreamFlags(flags);
  ResetPartialState();
  if (storeEmpty)
    m_PendingFirst = 0;
  return command;
}

boost::shared_ptr<BCommand> BCommandParser::GetNextCommand()
{
  std::lock_guard<std::mutex> lock(m_Lock);
  if (!m_Store || m_Failed)
    return nullptr;
  for (;;)
  {
    switch (m_State)
    {
    case ExpectCommandHeader:
    {
      unsigned char header[2];
      if (m_Store->GetSize() < sizeof header || !m_Store->GetData(header, sizeof header))
        return nullptr;
      m_Current = boost::shared_ptr<BCommand>(new BCommand(header[0]));
      m_Remaining = header[1];
      m_CommandSize = sizeof header;
      if (m_Remaining == 0)
        return FinishCommand();
      m_State = ExpectParamHeader;
      break;
    }
    case ExpectParamHeader:
    {
      unsigned char header[5];
      if (m_Store->GetSize() < sizeof header || !m_Store->GetData(header, sizeof header))
        return nullptr;
      m_ParamId = header[0];
      m_ParamLength = uint32_t(header[1]) | (uint32_t(header[2]) << 8) | (uint32_t(header[3]) << 16) |
                      (uint32_t(header[4]) << 24);
      m_CommandSize += sizeof header + uint64_t(m_ParamLength);
      if (m_CommandSize > m_MaxCommandSize)
      {
        // Waiting for such a command would let a peer fill memory; nothing after it can be
        // trusted to be in step.
        FailStream(L"command too long", m_CommandSize);
        ResetPartialState();
        m_Store->Clear();
        return nullptr;
      }
      if (m_ParamLength != 0)
      {
        m_State = ExpectParamBytes;
        break;
      }
      m_Current->AddParamEmpty(m_ParamId);
      if (--m_Remaining == 0)
        return FinishCommand();
      break;
    }
    case ExpectParamBytes:
    {
      if (m_Store->GetSize() < m_ParamLength)
        return nullptr;
      boost::shared_array<unsigned char> bytes = AllocateSharedByteBuffer(m_ParamLength);
      if (!m_Store->GetData(bytes.get(), m_ParamLength))
        return nullptr;
      m_Current->AddParamByteArray(m_ParamId, ByteArrayTuple(m_ParamLength, bytes));
      m_State = ExpectParamHeader;
      if (--m_Remaining == 0)
        return FinishCommand();
      break;
    }
    default:
      ResetPartialState();
      return nullptr;
    }
  }
}

void BCommandParser::Reset()
{
  std::lock_guard<std::mutex> lock(m_Lock);
  if (m_Store)
    m_Store->ResetCompression();
  m_AddFlags = 0;
  ResetPartialState();
  m_PendingFirst = 1;
  m_Failed = false;
}

void BCommandParser::Clear()
{
  std::lock_guard<std::mutex> lock(m_Lock);
  if (m_Store)
    m_Store->Clear();
  m_AddFlags = 0;
  ResetPartialState();
  m_PendingFirst = 1;
  m_Failed = false;
}

void BCommandParser::AddFlags(uint16_t flags)
{
  m_AddFlags |= flags;
}

bool BCommandParser::IsIdle() const
{
  std::lock_guard<std::mutex> lock(m_Lock);
  if (m_State != ExpectCommandHeader)
    return false;
  return !m_Store || m_Store->IsEmpty();
}

StreamCompression BCommandParser::GetCompression() const
{
  return m_Store ? m_Store->GetCompression() : 0;
}

bool BCommandParser::HasFailed() const
{
  return m_Failed || (m_Store && m_Store->HasFailed());
}

} // namespace kxhelper
