#include "Core/StatisticsEvents/Tests/SchemaTools.h"

#include "TestSupport/TestRoot.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/message_lite.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace zeliotest
{
namespace SchemaTools
{

void WriteFile(const std::string& path, const std::string& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace SchemaTools

using namespace SchemaTools;

std::string Serialized(const google::protobuf::MessageLite& message)
{
  std::string bytes;
  if (!message.SerializeToString(&bytes))
    throw std::runtime_error("cannot serialize " + message.GetTypeName());
  return bytes;
}

std::optional<std::string> DecodeRaw(const std::string& bytes)
{
  const std::string input = TestRoot() + "/decode-raw-input.bin";
  const std::string output = TestRoot() + "/decode-raw-output.txt";
  WriteFile(input, bytes);
  const std::string command =
      std::string("'") + SchemaProtocPath + "' --decode_raw < '" + input + "' > '" + output + "' 2>&1";
  const int status = std::system(command.c_str());
  const std::string text = ReadFile(output);
  if (status != 0)
  {
    std::cerr << "protoc --decode_raw failed: " << text << "\n";
    return std::nullopt;
  }
  std::istringstream lines(text);
  std::string line;
  std::string joined;
  while (std::getline(lines, line))
  {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos)
      continue;
    if (!joined.empty())
      joined += ' ';
    joined += line.substr(first);
  }
  return joined;
}

namespace
{

google::protobuf::FileDescriptorSet ReadDescriptorSet()
{
  google::protobuf::FileDescriptorSet set;
  if (!set.ParseFromString(ReadFile(SchemaDescriptorSetPath)))
    throw std::runtime_error(std::string("cannot read the descriptor set ") + SchemaDescriptorSetPath);
  return set;
}

} // namespace

std::vector<std::string> SchemaFileNames()
{
  std::vector<std::string> names;
  const google::protobuf::FileDescriptorSet set = ReadDescriptorSet();
  for (const auto& file : set.file())
    if (file.name().rfind("StatisticsEvents/", 0) == 0)
      names.push_back(file.name());
  return names;
}

const google::protobuf::DescriptorPool& SchemaPool()
{
  static const google::protobuf::DescriptorPool* const pool = [] {
    const google::protobuf::FileDescriptorSet set = ReadDescriptorSet();
    auto* built = new google::protobuf::DescriptorPool;
    for (const auto& file : set.file())
      if (built->BuildFile(file) == nullptr)
        throw std::runtime_error("cannot build " + file.name());
    return built;
  }();
  return *pool;
}

std::optional<std::string> RunPython(const std::string& script, const std::string& argument)
{
  const std::string path = TestRoot() + "/check.py";
  const std::string output = TestRoot() + "/python-output.txt";
  WriteFile(path, script);
  const std::string command = "/usr/bin/python3 '" + path + "' '" + argument + "' > '" + output + "'";
  const int status = std::system(command.c_str());
  if (status != 0)
    return std::nullopt;
  return ReadFile(output);
}

} // namespace zeliotest
