#include "Core/Encryption/Tests/CryptoTestHelpers.h"

#include "Core/Helper/Encryption/CryptoException.h"
#include "TestSupport/Hex.h"
#include "TestSupport/TestRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace kxencrypttest
{

std::vector<unsigned char> BytesFromHex(const std::string& hex)
{
  return zeliotest::BytesFromHex(hex);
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
  return zeliotest::ToHex(bytes);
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
  const std::filesystem::path folder = std::filesystem::path(zeliotest::TestRoot()) / name;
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
