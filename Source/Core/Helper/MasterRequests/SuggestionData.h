#pragma once

// One contact suggestion of the account's provider, sent as the serialized bytes of a binary
// command inside the suggestion list (parameter 2 of the suggestion query's answer). The fields
// named after their parameter ids mean what the provider makes them mean.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <string>

namespace kxhelper
{
namespace ContactSuggestionsData
{

struct SuggestionData
{
  boost::uuids::uuid SuggestionId{}; // parameter 1, 16 bytes; quoted back when the state is set
  int32_t Number2 = 0;               // parameter 2, 4 bytes
  int32_t SuggestedAccountId = 0;    // parameter 3, 4 bytes
  std::wstring Text4;                // parameter 4, UTF-16LE with a two-byte NUL
  int32_t Number5 = 0;               // parameter 5, 4 bytes
  std::string Utf8Text6;             // parameter 6, UTF-8 without terminator

  // Reads one list element: a parameter of the wrong length, or a text without its NUL, leaves
  // its field at the initial value. Bytes that are no binary command throw kxstd::CException
  // (the strict parse), which the list reader passes to its caller.
  static SuggestionData FromByteArray(const ByteArrayTuple& bytes);
};

} // namespace ContactSuggestionsData
} // namespace kxhelper
