// JSON text comes from files and the browser-based views. Reading must take any bytes, and what
// was read must write out as text that reads back. Strings that are not valid UTF-8 are written
// with replacement characters, so the tree may change once; after that it must stay fixed.
#include "Core/Helper/Json/JsonHelper.h"

#include <json/json.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (bool allowTrailing : {false, true})
  {
    Json::Value value;
    std::string errors;
    if (!JsonHelper::ReadFromString(text, value, &errors, allowTrailing))
      continue;
    const std::string written = JsonHelper::ToString(value);
    Json::Value again;
    if (!JsonHelper::ReadFromString(written, again) || JsonHelper::ToString(again) != written)
      std::abort();
  }
  return 0;
}
