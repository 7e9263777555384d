// Master-message replies come from the master server. The first byte picks the reader: even,
// the rest is a serialized reply command read into a record (buttons included) and shown through
// the placeholder replacement; odd, the rest is one button entry. Checks the invariants that hold
// for every input besides the sanitizers' own.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ServerMessages/CButtonPropertiesType.h"
#include "Core/Helper/ServerMessages/CMessageLayer.h"
#include "Core/Helper/ServerMessages/MasterMessage.h"

#include <cstdint>
#include <cstdlib>

namespace MasterMessageFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

void Reply(const uint8_t* data, size_t size)
{
  kxhelper::BCommand reply;
  if (!reply.TryDeserialize(kxhelper::MakeByteArrayTuple(data, size)))
    return;
  kxgui::MasterMessage message = kxgui::CMessageLayer::GetMessageParametersFromBCommand(reply);
  Check(message.valid == kxgui::IsMessageValid(message));
  Check(message.text.find(L"\\n") == std::wstring::npos);
  Check(message.title.find(L"\\n") == std::wstring::npos);
  kxgui::CMessageLayer::ReplacePlaceholders(message, {{L"@@id@@", L"1"}, {L"@@x@@", L"@@x@@@@x@@"}});
}

void Button(const uint8_t* data, size_t size)
{
  const auto button =
      kxhelper::CButtonPropertiesType::ButtonPropertiesFromBytes(kxhelper::MakeByteArrayTuple(data, size));
  Check(button.Text.size() <= 0xFFFF && button.ActionArgument.size() <= 0xFFFF);
  if (size < 4)
    Check(button.Action == 0 && button.Text.empty());
}

} // namespace MasterMessageFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  if (data[0] % 2 == 0)
    MasterMessageFuzzerDetail::Reply(data + 1, size - 1);
  else
    MasterMessageFuzzerDetail::Button(data + 1, size - 1);
  return 0;
}
