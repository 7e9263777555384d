#pragma once

// The platform layer's way into the log front end. Texts are UTF-8; the "...WithFormat" methods
// take a "%1%"-style format text and its arguments:
//   KXLogging::sharedInstance().logWarningWithFormat("Pasteboard: %1% items dropped", count);
// Unlike the core's LogF these never throw: a malformed format text is logged as it stands, and
// missing arguments render as nothing.

#include <initializer_list>
#include <string>

class KXLogging
{
public:
  // One argument of a format, already rendered as text.
  class Argument
  {
  public:
    Argument(const std::string& value);
    Argument(const char* value);
    Argument(const std::wstring& value);
    Argument(const wchar_t* value);
    Argument(bool value);
    Argument(char value);
    Argument(int value);
    Argument(long value);
    Argument(long long value);
    Argument(unsigned int value);
    Argument(unsigned long value);
    Argument(unsigned long long value);
    Argument(double value);

    const std::string& text() const { return m_Text; }

  private:
    std::string m_Text;
  };

  static KXLogging& sharedInstance();

  // The log folder of the process owner (kxhelper::GetLogDirectory), ending with a slash.
  std::string logDirectory() const;

  void logMessage(const std::string& message);
  void logWarningMessage(const std::string& message);
  void logErrorMessage(const std::string& message);
  void logDebugMessage(const std::string& message) {}

  template <typename... Args>
  void logWithFormat(const std::string& format, const Args&... args)
  {
    if (passes(100))
      logMessage(render(format, {Argument(args)...}));
  }
  template <typename... Args>
  void logWarningWithFormat(const std::string& format, const Args&... args)
  {
    if (passes(200))
      logWarningMessage(render(format, {Argument(args)...}));
  }
  template <typename... Args>
  void logErrorWithFormat(const std::string& format, const Args&... args)
  {
    if (passes(300))
      logErrorMessage(render(format, {Argument(args)...}));
  }
  template <typename... Args>
  void logDebugWithFormat(const std::string& format, const Args&... args)
  {
  }

private:
  KXLogging() = default;

  static bool passes(int level);
  static std::string render(const std::string& format, std::initializer_list<Argument> arguments);
  static void write(const std::string& message, int level);
};
