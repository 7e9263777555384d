#include "Core/Helper/Parser/BCommandParser.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/StreamData/IStreamData.h"
#include "Core/Helper/StreamData/StreamDataFactory.h"

#include <utility>

namespace kxhelper
{

ByteBudget& BCommandParser::GetProcessBudget()
{
  // Never destroyed: parsers owned by other long-lived objects give their bytes back to it
  // whenever those are destroyed.
  static ByteBudget* const budget = new ByteBudget(DefaultProcessBudget);
  return *budget;
}

BCommandParser::BCommandParser(StreamCompression compression, uint64_t maxCommandSize, uint64_t maxBufferedSize)
  : BCommandParser(compression, maxCommandSize, std::make_unique<ByteBudget>(maxBufferedSize, &GetProcessBudget()),
                   nullptr)
{
}

BCommandParser::BCommandParser(StreamCompression compression, uint64_t maxCommandSize, ByteBudget& budget)
  : BCommandParser(compression, maxCommandSize, nullptr, &budget)
{
}

BCommandParser::BCommandParser(StreamCompression compression, uint64_t maxCommandSize,
                               std::unique_ptr<ByteBudget> ownBudget, ByteBudget* sharedBudget)
  : m_Store(StreamDataFactory::Implementation::Create(1, compression, false))
  , m_MaxCommandSize(maxCommandSize)
  , m_Decompresses(compression != StreamCompressionType::None)
  , m_OwnBudget(std::move(ownBudget))
  , m_Held(sharedBudget ? *sharedBudget : *m_OwnBudget)
{
  // A decompressor stops on its own once one feed would make it hold more than the whole budget.
  if (m_Store)
    m_Store->SetOutputLimit(sharedBudget ? sharedBudget->GetLimit() : m_OwnBudget->GetLimit());
}

BCommandParser::~BCommandParser() = default;

uint64_t BCommandParser::HeldBytes() const
{
  return m_Store->GetSize() + m_PartialBytes;
}

bool BCommandParser::ChargeHeld(uint64_t held)
{
  return m_Held.Resize(held);
}

void BCommandParser::FailStream(const wchar_t* reason, uint64_t bytes)
{
  LogF(400, L"BCommandParser: %1% (%2% bytes), stream data dropped", reason, bytes);
  m_Failed = true;
  m_FailureReason = reason;
  // Nothing after the failure can be trusted to be in step, and the memory goes back at once.
  ResetPartialState();
  m_Store->Clear();
  m_Held.Release();
}

void BCommandParser::NoteFailure(FailureNotice& notice)
{
  if (m_FailureReported)
    return;
  const bool own = m_Failed;
  if (!own && !(m_Store && m_Store->HasFailed()))
    return;
  m_FailureReported = true;
  notice.handler = m_FailureHandler;
  notice.reason = own && m_FailureReason ? m_FailureReason : L"stream data failed";
}

void BCommandParser::Deliver(const FailureNotice& notice)
{
  if (notice.handler)
    notice.handler(notice.reason);
}

void BCommandParser::Feed(const unsigned char* mainBytes, size_t mainLength, const unsigned char*, size_t)
{
  if (mainLength == 0)
    return;
  FailureNotice notice;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_Store || m_Failed)
      return;
    // Charged before the bytes go in, so that a feed over the budget allocates nothing. A
    // decompressor's output is charged once it has come out.
    const uint64_t wanted = HeldBytes() + mainLength;
    if (!ChargeHeld(wanted))
    {
      FailStream(L"too many unread bytes", wanted);
    }
    else
    {
      m_Store->AddData(mainBytes, mainLength, true);
      const uint64_t held = m_Decompresses ? HeldBytes() : wanted;
      if (held != wanted && !ChargeHeld(held))
        FailStream(L"too many unread bytes", held);
    }
    NoteFailure(notice);
  }
  Deliver(notice);
}

void BCommandParser::ResetPartialState()
{
  m_Current.reset();
  m_Remaining = 0;
  m_State = ExpectCommandHeader;
  m_ParamId = 0;
  m_ParamLength = 0;
  m_CommandSize = 0;
  m_PartialBytes = 0;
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
  FailureNotice notice;
  boost::shared_ptr<BCommand> command;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_Store || m_Failed)
      return nullptr;
    command = ParseNext();
    // Reading only moves bytes into the command or hands them out, so the charge only shrinks.
    // It follows once the owner has read all it can (the empty result that ends its loop), not
    // for every command: the budget is shared, and the charge is exact at every feed anyway.
    if (!command)
      ChargeHeld(HeldBytes());
    if (m_Failed)
      NoteFailure(notice);
  }
  Deliver(notice);
  return command;
}

boost::shared_ptr<BCommand> BCommandParser::ParseNext()
{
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
      m_ParamLength = LittleEndian::ReadU32(header + 1);
      m_CommandSize += sizeof header + uint64_t(m_ParamLength);
      if (m_CommandSize > m_MaxCommandSize)
      {
        // Waiting for such a command would let a peer fill memory.
        FailStream(L"command too long", m_CommandSize);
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
      m_PartialBytes += m_ParamLength;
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
  m_FailureReason = nullptr;
  m_FailureReported = false;
  m_Held.Release();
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
  m_FailureReason = nullptr;
  // A failed decompressor stays failed until Reset: that failure has been told already.
  m_FailureReported = m_Store && m_Store->HasFailed();
  m_Held.Release();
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

void BCommandParser::SetFailureHandler(FailureHandler handler)
{
  std::lock_guard<std::mutex> lock(m_Lock);
  m_FailureHandler = std::move(handler);
}

} // namespace kxhelper
