#include "Core/Helper/MasterRequests/SuggestionData.h"

#include "Core/Helper/BCommand/BCommand.h"

namespace kxhelper
{
namespace ContactSuggestionsData
{

SuggestionData SuggestionData::FromByteArray(const ByteArrayTuple& bytes)
{
  BCommand command;
  command.DeserializeFromByteArray(bytes);

  SuggestionData data;
  if (const auto id = command.GetParamGuid(1); id.first == 16)
    data.SuggestionId = id.second;
  if (const auto number = command.GetParamInt(2); number.first == 4)
    data.Number2 = number.second;
  if (const auto account = command.GetParamInt(3); account.first == 4)
    data.SuggestedAccountId = account.second;
  if (command.HasParam(4))
    data.Text4 = command.GetParamString(4).second;
  if (const auto number = command.GetParamInt(5); number.first == 4)
    data.Number5 = number.second;
  if (command.HasParam(6))
    data.Utf8Text6 = command.GetParamUTF8(6).second;
  return data;
}

} // namespace ContactSuggestionsData
} // namespace kxhelper
