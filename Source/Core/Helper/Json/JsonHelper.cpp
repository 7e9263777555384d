#include "Core/Helper/Json/JsonHelper.h"

#include "Core/Helper/Logging/LogFormat.h"

#include <json/json.h>

#include <memory>
#include <sstream>

namespace JsonHelper
{
namespace JsonHelperDetail
{
Json::StreamWriterBuilder MakeWriterBuilder()
{
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return builder;
}
} // namespace JsonHelperDetail

std::string ToString(const Json::Value& value)
{
  return Json::writeString(JsonHelperDetail::MakeWriterBuilder(), value);
}

bool WriteJsonObject(const Json::Value& value, std::ostream& stream)
{
  try
  {
    const std::unique_ptr<Json::StreamWriter> writer(JsonHelperDetail::MakeWriterBuilder().newStreamWriter());
    return writer->write(value, &stream) == 0;
  }
  catch (const std::exception& exception)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::LogException(L"JsonHelper::WriteJsonObject(): Could not write JSON object to ostream", exception);
  }
  return false;
}

bool ReadFromString(const std::string& text, Json::Value& value, std::string* errors, bool allowTrailingText)
{
  std::istringstream stream(text);
  return ReadFromStream(stream, value, errors, allowTrailingText);
}

bool ReadFromStream(std::istream& stream, Json::Value& value, std::string* errors, bool allowTrailingText)
{
  try
  {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder["stackLimit"] = 100;
    if (allowTrailingText)
      builder["failIfExtra"] = false;
    std::string parseErrors;
    const bool parsed = Json::parseFromStream(builder, stream, &value, &parseErrors);
    if (!parsed && errors)
      *errors = parseErrors;
    return parsed;
  }
  catch (const std::exception& exception)
  {
    if (errors)
      errors->clear();
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::LogException(L"JsonHelper::ReadFromString(): Could not parse given input", exception);
  }
  return false;
}

} // namespace JsonHelper
