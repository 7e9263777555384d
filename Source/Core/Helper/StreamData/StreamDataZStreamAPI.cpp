#include "Core/Helper/StreamData/StreamDataZStreamAPI.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/StreamData/IZStreamWrapper.h"

#include <algorithm>

namespace kxhelper
{

StreamDataZStreamAPI::StreamDataZStreamAPI(int32_t direction, StreamCompression type)
  : m_Direction(direction)
  , m_Type(type)
{
}

StreamDataZStreamAPI::~StreamDataZStreamAPI() = default;

void StreamDataZStreamAPI::Push(const void* data, size_t length, bool flush)
{
  if (data == nullptr)
    length = 0;
  std::lock_guard<std::mutex> lock(m_Lock);
  if (length != 0)
  {
    if (!Failed())
      MakeRoom(length);
    AddTotalIn(length);
  }
  if (Failed() || !m_Codec)
    return;

  m_Codec->SetNextIn(static_cast<const unsigned char*>(data));
  m_Codec->SetAvailIn(length);

  while (flush || m_Codec->GetAvailIn() != 0)
  {
    unsigned char* const out = WritePosition();
    m_Codec->SetNextOut(out);
    m_Codec->SetAvailOut(FreeSpace());
    const uint64_t inBefore = m_Codec->GetAvailIn();
    const bool ok = m_Codec->ProcessData(flush);
    const uint64_t produced = static_cast<uint64_t>(m_Codec->GetNextOut() - out);
    CommitOutput(produced);
    if (!ok)
    {
      if (m_Codec->IsBroken())
        MarkFailed();
      break;
    }
    if (m_Direction == 1 && Held() > OutputLimit())
    {
      LogF(300, L"StreamDataZStreamAPI::Push(): output limit of %1% bytes exceeded, stream stopped", OutputLimit());
      MarkFailed();
      break;
    }
    const uint64_t inLeft = m_Codec->GetAvailIn();
    if (inLeft != 0 && inLeft == inBefore && produced == 0)
    {
      // liblzma answers "stream end" again and again once the peer's stream has ended.
      LogF(300, L"StreamDataZStreamAPI::Push(): decoder made no progress, %1% input bytes dropped", inLeft);
      MarkFailed();
      break;
    }
    if (inLeft == 0 && m_Codec->GetAvailOut() != 0)
      flush = false;
    else
      MakeRoom(std::max<uint64_t>(inLeft, kMinOutputRoom));
  }
  // The codec must not keep pointers into the caller's data.
  m_Codec->SetNextIn(nullptr);
  m_Codec->SetAvailIn(0);
  m_Codec->SetNextOut(nullptr);
  m_Codec->SetAvailOut(0);
}

void StreamDataZStreamAPI::ResetCompression()
{
  std::lock_guard<std::mutex> lock(m_Lock);
  if (Held() != 0)
    LogF(200, L"StreamDataZStreamAPI::ResetCompression(): stream was not empty. OK on Presenter change.");
  DropHeldLocked();
  CreateStream();
}

void StreamDataZStreamAPI::SetCompressionType(StreamCompression type)
{
  m_Type = type;
}

StreamCompression StreamDataZStreamAPI::GetCompressionType() const
{
  return m_Type;
}

void StreamDataZStreamAPI::InitStream()
{
  std::lock_guard<std::mutex> lock(m_Lock);
  CreateStream();
}

} // namespace kxhelper
