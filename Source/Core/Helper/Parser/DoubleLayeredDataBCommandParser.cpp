#include "Core/Helper/Parser/DoubleLayeredDataBCommandParser.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteBudget.h"
#include "Core/Helper/Parser/BCommandParser.h"

namespace kxhelper
{

DoubleLayeredDataBCommandParser::DoubleLayeredDataBCommandParser(StreamCompression compression)
  : DoubleLayeredDataBCommandParser(compression, BCommandParser::DefaultMaxCommandSize,
                                    BCommandParser::DefaultMaxBufferedSize)
{
}

DoubleLayeredDataBCommandParser::DoubleLayeredDataBCommandParser(StreamCompression compression, uint64_t maxCommandSize,
                                                                 uint64_t maxBufferedSize)
  : m_Budget(new ByteBudget(maxBufferedSize, &BCommandParser::GetProcessBudget()))
  , m_Main(new BCommandParser(compression, maxCommandSize, *m_Budget))
  , m_Attached(new BCommandParser(StreamCompressionType::None, maxCommandSize, *m_Budget))
{
  const auto forward = [this](const std::wstring& reason) { OnLayerFailed(reason); };
  m_Main->SetFailureHandler(forward);
  m_Attached->SetFailureHandler(forward);
}

DoubleLayeredDataBCommandParser::~DoubleLayeredDataBCommandParser() = default;

void DoubleLayeredDataBCommandParser::Feed(const unsigned char* mainBytes, size_t mainLength,
                                           const unsigned char* attachedBytes, size_t attachedLength)
{
  if (attachedLength != 0)
    m_Attached->Feed(attachedBytes, attachedLength, nullptr, 0);
  if (mainLength != 0)
    m_Main->Feed(mainBytes, mainLength, nullptr, 0);
}

boost::shared_ptr<BCommand> DoubleLayeredDataBCommandParser::GetNextCommand()
{
  boost::shared_ptr<BCommand> result = m_Main->GetNextCommand();
  const boost::shared_ptr<BCommand> attached = m_Attached->GetNextCommand();
  if (result && attached)
    result->SetAttachedCommand(*attached);
  else if (!result && attached && (m_Flags & AttachedOnlyFlag) != 0)
  {
    const std::pair<uint64_t, uint8_t> kind = attached->GetParamByte(253);
    uint8_t carrierType = 0;
    if (kind.first == 1)
      carrierType = kind.second == 1 ? 86 : kind.second == 2 ? 87 : kind.second == 3 ? 85 : 0;
    if (carrierType != 0)
    {
      result.reset(new BCommand(carrierType, 4, boost::shared_ptr<const BCommand>()));
      result->SetAttachedCommand(*attached);
    }
  }
  // An attached command that found no carrier is dropped here.
  m_Flags &= static_cast<uint16_t>(~AttachedOnlyFlag);
  return result;
}

void DoubleLayeredDataBCommandParser::Reset()
{
  m_Main->Reset();
  m_Attached->Reset();
  m_FailureReported = HasFailed();
}

void DoubleLayeredDataBCommandParser::AddFlags(uint16_t flags)
{
  m_Flags |= flags;
  m_Main->AddFlags(flags);
  m_Attached->AddFlags(flags);
}

void DoubleLayeredDataBCommandParser::Clear()
{
  m_Flags = 0;
  m_Main->Clear();
  m_Attached->Clear();
  m_FailureReported = HasFailed();
}

bool DoubleLayeredDataBCommandParser::IsIdle() const
{
  return m_Attached->IsIdle() && m_Main->IsIdle();
}

StreamCompression DoubleLayeredDataBCommandParser::GetCompression() const
{
  return m_Main->GetCompression();
}

bool DoubleLayeredDataBCommandParser::HasFailed() const
{
  return m_Main->HasFailed() || m_Attached->HasFailed();
}

void DoubleLayeredDataBCommandParser::SetFailureHandler(FailureHandler handler)
{
  std::lock_guard<std::mutex> lock(m_HandlerLock);
  m_FailureHandler = std::move(handler);
}

void DoubleLayeredDataBCommandParser::OnLayerFailed(const std::wstring& reason)
{
  // The other layer may fail as well (the budget both share, for one): the stream is told once.
  if (m_FailureReported.exchange(true))
    return;
  FailureHandler handler;
  {
    std::lock_guard<std::mutex> lock(m_HandlerLock);
    handler = m_FailureHandler;
  }
  if (handler)
    handler(reason);
}

} // namespace kxhelper
