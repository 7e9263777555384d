#pragma once

// Test helpers for code that starts system tools: a fake tool that records the arguments it was
// started with, and a way to run Python as the real counterpart of a format.

#include "Platform/KXInstallation/KXTask.h"
#include "TestSupport/TestRoot.h"
#include "TestSupport/WaitUntil.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace zeliotest
{

inline std::string ReadWholeFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& contents, mode_t mode = 0644)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
  chmod(path.c_str(), mode);
}

// A shell script standing in for a system tool: it writes its arguments, each ended by a zero
// byte, to <path>.args (through a rename, so a reader never sees half of them).
class FakeTool
{
public:
  explicit FakeTool(const std::string& name)
    : m_Path(TestRoot() + "/" + name)
  {
    unlink(ArgumentsFile().c_str());
    WriteWholeFile(m_Path,
                   "#!/bin/sh\n"
                   "printf '%s\\0' \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n",
                   0755);
  }

  const std::string& Path() const { return m_Path; }
  std::string ArgumentsFile() const { return m_Path + ".args"; }

  // The recorded arguments, waiting (with a bound) for a tool that was not waited for.
  std::optional<std::vector<std::string>> Arguments() const
  {
    if (!WaitUntil([this] { return access(ArgumentsFile().c_str(), F_OK) == 0; }))
      return std::nullopt;
    const std::string all = ReadWholeFile(ArgumentsFile());
    std::vector<std::string> arguments;
    std::string::size_type start = 0;
    while (start < all.size())
    {
      const std::string::size_type end = all.find('\0', start);
      arguments.push_back(all.substr(start, end - start));
      start = end + 1;
    }
    return arguments;
  }

private:
  std::string m_Path;
};

// Runs python3 with the script and arguments and returns what it printed to its output file,
// whose path is passed as the last argument. Empty optional when python3 is missing or fails.
inline std::optional<std::string> RunPython(const std::string& script, std::vector<std::string> arguments)
{
  const std::string python = "/usr/bin/python3";
  if (access(python.c_str(), X_OK) != 0)
    return std::nullopt;
  const std::string output = TestRoot() + "/python-output.txt";
  unlink(output.c_str());
  arguments.insert(arguments.begin(), script);
  arguments.insert(arguments.begin(), "-c");
  arguments.push_back(output);
  std::string reason;
  int status = -1;
  if (!KXTask::launch(python, arguments, true, reason, &status) || status != 0)
    return std::nullopt;
  return ReadWholeFile(output);
}

} // namespace zeliotest
