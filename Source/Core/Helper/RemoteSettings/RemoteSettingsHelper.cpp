#include "Core/Helper/RemoteSettings/RemoteSettingsHelper.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/RemoteSettings/ErrorCategory.h"

#include <boost/system/error_code.hpp>

namespace kxhelper
{
namespace RemoteSettingsHelper
{

namespace RemoteSettingsHelperDetail
{
constexpr uint8_t ParamResultCode = 1;
constexpr uint8_t ParamMessage = 2;
constexpr uint8_t ParamPayload = 3;
} // namespace RemoteSettingsHelperDetail

BCommand CreateAckCommand(int32_t resultCode, const std::wstring& message, const BCommand& payload)
{
  using namespace RemoteSettingsHelperDetail;
  BCommand ack(AckCommandType, AckCommandClass, nullptr);
  ack.AddParamUInt(ParamResultCode, static_cast<uint32_t>(resultCode));
  if (!message.empty())
    ack.AddParamString(ParamMessage, message);
  if (payload.GetCommandType() != 0 && payload.GetCommandClass() != 0)
    ack.AddParamByteArray(ParamPayload, payload.Serialize());
  return ack;
}

void AckWrapper(const AckCallback& callback, const boost::system::error_code& error, const BCommand& response)
{
  using namespace RemoteSettingsHelperDetail;
  if (!callback)
    return;
  BCommand payload;
  boost::system::error_code result = error;
  if (!error)
  {
    if (response.GetCommandType() == AckCommandType && response.GetCommandClass() == AckCommandClass)
    {
      result = kxremotesettings::make_error_code(static_cast<int>(response.GetParamUInt(ParamResultCode).second));
      // Zero bytes hold no command, so an empty parameter 3 is malformed too.
      const ByteArrayTuple bytes = response.GetParam(ParamPayload);
      if (response.HasParam(ParamPayload) && (bytes.get<0>() == 0 || !payload.DeserializeExact(bytes)))
      {
        payload = BCommand();
        LogF(300, L"RemoteSettingsHelper::AckWrapper(): deserialize of payload failed");
        result = kxremotesettings::make_error_code(kxremotesettings::InvalidPayload);
      }
    }
    else
    {
      LogF(300, L"RemoteSettingsHelper::AckWrapper(): Invalid payload: %1%", response.ToString());
      result = kxremotesettings::make_error_code(kxremotesettings::InvalidPayload);
    }
  }
  callback(result, payload);
}

} // namespace RemoteSettingsHelper
} // namespace kxhelper
