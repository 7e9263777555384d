#include "Core/Encryption/Tests/CryptoTestHelpers.h"

#include "Core/Helper/Encryption/CryptoException.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace kxencrypttest
{

std::vector<unsigned char> BytesFromHex(const std::string& hex)
{
  std::vector<unsigned char> bytes;
  std::string digits;
  for (char c : hex)
    if (!std::isspace(static_cast<unsigned char>(c)))
      digits.push_back(c);
  if (digits.size() % 2 != 0)
    throw std::invalid_argument("odd hex length");
  for (size_t i = 0; i < digits.size(); i += 2)
    bytes.push_back(static_cast<unsigned char>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

kxhelper::ByteArrayTuple FromHex(const std::string& hex)
{
  return kxhelper::MakeByteArrayTuple(BytesFromHex(hex));
}

kxhelper::CByteArrayWrapper WrapperFromHex(const std::string& hex)
{
  const std::vector<unsigned char> bytes = BytesFromHex(hex);
  return kxhelper::CByteArrayWrapper(bytes.data(), bytes.size());
}

std::string ToHex(const kxhelper::ByteArrayTuple& bytes)
{
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  const unsigned char* data = bytes.get<1>().get();
  for (uint64_t i = 0; data && i < bytes.get<0>(); ++i)
  {
    hex.push_back(digits[data[i] >> 4]);
    hex.push_back(digits[data[i] & 0xF]);
  }
  return hex;
}

std::string ToHex(const kxhelper::CByteArrayWrapper& bytes)
{
  return ToHex(bytes.GetTuple());
}

kxhelper::ByteArrayTuple FromText(const std::string& text)
{
  return kxhelper::MakeByteArrayTuple(text.data(), text.size());
}

kxhelper::ByteArrayTuple Slice(const kxhelper::ByteArrayTuple& bytes, uint64_t offset, uint64_t length)
{
  return kxhelper::MakeByteArrayTuple(bytes.get<1>().get() + offset, length);
}

kxhelper::ByteArrayTuple ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return kxhelper::MakeByteArrayTuple(bytes);
}

std::string ScratchFolder(const std::string& name)
{
  const char* root = std::getenv("ZELIO_TEST_ROOT");
  const std::filesystem::path folder =
      std::filesystem::path(root ? root : std::filesystem::temp_directory_path().string()) / name;
  std::filesystem::create_directories(folder);
  return folder.string();
}

void WriteFile(const std::string& path, const kxhelper::ByteArrayTuple& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (bytes.get<1>())
    out.write(reinterpret_cast<const char*>(bytes.get<1>().get()), static_cast<std::streamsize>(bytes.get<0>()));
  if (!out)
    throw std::runtime_error("cannot write " + path);
}

int Run(const std::string& command)
{
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool InFreshProcess()
{
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  const std::string marker = "ZELIO_FRESH_PROCESS_TEST=" + name;
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (marker == *variable)
      return true;

  // The marker goes only into the new process's environment; this one stays as it is.
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (std::string(*variable).rfind("ZELIO_FRESH_PROCESS_TEST=", 0) != 0)
      environment.emplace_back(*variable);
  environment.push_back(marker);
  std::vector<char*> envp;
  for (std::string& variable : environment)
    envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe";
  std::string filter = "--gtest_filter=" + name;
  char* argv[] = {program.data(), filter.data(), nullptr};

  // Its report goes to a file, shown only when it fails.
  const std::string output = ScratchFolder("FreshProcess") + "/" + name + ".txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t child = 0;
  const int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
  {
    ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(error);
    return false;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR)
  {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
  {
    const kxhelper::ByteArrayTuple report = ReadFile(output);
    const char* text = reinterpret_cast<const char*>(report.get<1>().get());
    ADD_FAILURE() << name << " failed in a process of its own:\n" << (text ? std::string(text, report.get<0>()) : "");
  }
  return false;
}

void ExpectCryptoError(const std::function<void()>& call, const std::string& message, int code)
{
  try
  {
    call();
    ADD_FAILURE() << "no exception; expected \"" << message << "\"";
  }
  catch (const kxencrypt::CryptoException& error)
  {
    EXPECT_EQ(error.what(), message);
    EXPECT_EQ(error.GetErrorNumber(), code);
  }
}

} // namespace kxencrypttest
