#pragma once

// The one place where JSON trees become text and text becomes trees: compact output, a strict
// reader with a nesting limit of 100, and optional tolerance of text after the value.

#include <iosfwd>
#include <string>

namespace Json
{
class Value;
}

namespace JsonHelper
{

std::string ToString(const Json::Value& value);
bool WriteJsonObject(const Json::Value& value, std::ostream& stream);
bool ReadFromString(const std::string& text, Json::Value& value, std::string* errors = nullptr,
                    bool allowTrailingText = false);
bool ReadFromStream(std::istream& stream, Json::Value& value, std::string* errors = nullptr,
                    bool allowTrailingText = false);

} // namespace JsonHelper
