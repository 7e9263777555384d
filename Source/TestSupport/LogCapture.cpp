#include "TestSupport/LogCapture.h"

#include "Core/Helper/Branding/KXBranding.h"
#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/Logging/Loggers.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Platform/KXLogging/KXLogSink.h"

#include <algorithm>
#include <mutex>

namespace zeliotest
{

struct LogCapture::Impl : KXLogSink
{
  std::string mainFacility;
  mutable std::mutex mutex;
  std::vector<LogLine> lines;

  void logMessage(const std::string& facility, int loggerIndex, bool messageOnly, const std::string& text) override
  {
    LogLine line;
    line.facility = facility;
    line.loggerIndex = loggerIndex;
    line.text = kxstd::Utf8ToWString(text);
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(std::move(line));
  }
};

LogCapture::LogCapture(int level)
  : m_Impl(std::make_shared<Impl>())
{
  kxhelper::InitializeLoggers(L"T");
  kxhelper::SetLogLevel(level);
  m_Impl->mainFacility = KXBranding::logAslFacility();
  KXLogSink::addSink(m_Impl);
}

LogCapture::~LogCapture()
{
  KXLogSink::removeSink(m_Impl);
}

std::vector<LogLine> LogCapture::Lines() const
{
  std::lock_guard<std::mutex> lock(m_Impl->mutex);
  return m_Impl->lines;
}

std::vector<std::wstring> LogCapture::Texts() const
{
  std::vector<std::wstring> texts;
  std::lock_guard<std::mutex> lock(m_Impl->mutex);
  for (const auto& line : m_Impl->lines)
    if (line.facility == m_Impl->mainFacility)
      texts.push_back(line.text);
  return texts;
}

bool LogCapture::Contains(const std::wstring& exactText) const
{
  const auto texts = Texts();
  return std::find(texts.begin(), texts.end(), exactText) != texts.end();
}

bool LogCapture::ContainsSubstring(const std::wstring& part) const
{
  const auto texts = Texts();
  return std::any_of(texts.begin(), texts.end(),
                     [&part](const std::wstring& text) { return text.find(part) != std::wstring::npos; });
}

void LogCapture::Clear()
{
  std::lock_guard<std::mutex> lock(m_Impl->mutex);
  m_Impl->lines.clear();
}

} // namespace zeliotest
