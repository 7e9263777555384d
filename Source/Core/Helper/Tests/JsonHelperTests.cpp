#include "Core/Helper/Json/JsonHelper.h"

#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRoot.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace JsonHelperTestsDetail
{

TEST(JsonHelperWrite, CompactOneLine)
{
  Json::Value value(Json::objectValue);
  value["a"] = 1;
  EXPECT_EQ(JsonHelper::ToString(value), "{\"a\":1}");

  value["b"] = Json::Value(Json::arrayValue);
  value["b"].append("x");
  std::ostringstream stream;
  ASSERT_TRUE(JsonHelper::WriteJsonObject(value, stream));
  EXPECT_EQ(stream.str(), "{\"a\":1,\"b\":[\"x\"]}");
}

struct ReadCase
{
  const char* text;
  bool allowTrailing;
  bool expected;
};

TEST(JsonHelperRead, StrictReaderTable)
{
  const ReadCase cases[] = {
      {"{\"a\":1}", false, true},
      {"[1,2]", false, true},
      {"1", false, false},        // strict root
      {"\"text\"", false, false}, // strict root
      {"{\"a\":1} tail", false, false},
      {"{\"a\":1} tail", true, true},
      {"{\"a\":1,\"a\":2}", false, false}, // duplicate key
      {"{'a':1}", false, false},
      {"{\"a\":NaN}", false, false},
      {"", false, false},
  };
  for (const ReadCase& c : cases)
  {
    Json::Value value;
    EXPECT_EQ(JsonHelper::ReadFromString(c.text, value, nullptr, c.allowTrailing), c.expected) << c.text;
  }
}

TEST(JsonHelperRead, ErrorTextOnlyOnFailure)
{
  Json::Value value;
  std::string errors = "untouched";
  ASSERT_TRUE(JsonHelper::ReadFromString("{}", value, &errors));
  EXPECT_EQ(errors, "untouched");
  ASSERT_FALSE(JsonHelper::ReadFromString("{", value, &errors));
  EXPECT_FALSE(errors.empty());
  EXPECT_NE(errors, "untouched");
}

TEST(JsonHelperRead, NestingBeyondLimitFailsWithoutOrdinaryLog)
{
  zeliotest::LogCapture capture(0);
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  Json::Value value;
  EXPECT_TRUE(JsonHelper::ReadFromString(nested(50), value));
  EXPECT_FALSE(JsonHelper::ReadFromString(nested(150), value));
  EXPECT_FALSE(JsonHelper::ReadFromString(nested(100000), value));
  // Only the exception path logs; an ordinary parse error is silent.
  for (const std::wstring& line : capture.Texts())
    EXPECT_EQ(line.rfind(L"JsonHelper::ReadFromString(): Could not parse given input exception: ", 0), 0u) << line;
  capture.Clear();
  EXPECT_FALSE(JsonHelper::ReadFromString("{\"a\":", value));
  EXPECT_TRUE(capture.Texts().empty());
}

// Whatever the string member holds, the written text must be JSON that Python's json module reads.
TEST(JsonHelperWrite, OutputIsValidJsonForAnyBytes)
{
  const std::string path = zeliotest::TestRoot() + "/json-lines.txt";
  std::ofstream file(path, std::ios::binary);

  std::vector<std::string> inputs;
  for (int c = 0; c < 256; ++c)
    inputs.push_back(std::string(1, static_cast<char>(c)));
  inputs.push_back(std::string("a\0b", 3));
  inputs.push_back("\xe2\x82");         // cut UTF-8 sequence
  inputs.push_back("\xed\xa0\x80");     // encoded surrogate
  inputs.push_back("\xf4\x90\x80\x80"); // beyond U+10FFFF
  inputs.push_back("\xc0\xaf");         // overlong
  inputs.push_back("\"\\/\b\f\n\r\t\x7f\xe2\x80\xa8\xf0\x9f\x98\x80");
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i)
  {
    std::string bytes(random() % 16, '\0');
    for (char& b : bytes)
      b = static_cast<char>(random());
    inputs.push_back(bytes);
  }
  for (const std::string& input : inputs)
  {
    Json::Value value(Json::objectValue);
    value[input] = input;
    const std::string text = JsonHelper::ToString(value);
    ASSERT_EQ(text.find('\n'), std::string::npos);
    file << text << '\n';
  }
  file.close();

  const std::string command = "python3 -c \"import json,sys\n"
                              "for n, line in enumerate(open(sys.argv[1], 'rb')):\n"
                              "  json.loads(line.decode('utf-8'))\n\" " +
                              path;
  EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace JsonHelperTestsDetail
