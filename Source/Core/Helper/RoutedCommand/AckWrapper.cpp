#include "Core/Helper/RoutedCommand/AckWrapper.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/RoutedCommand/ErrorCategory.h"
#include "Core/Helper/Std/CException.h"

namespace kxrcmd
{

void AckWrapper(const AckCallback& callback, AckResult result, uint32_t senderId,
                const kxhelper::ByteArrayTuple& payload)
{
  if (!callback)
    return;
  const boost::system::error_code error = MakeAckErrorCode(result);
  kxhelper::BCommand answer;
  // A length without bytes (a borrowed parameter) has nothing to parse.
  if (!error && payload.get<0>() != 0 && payload.get<1>())
  {
    try
    {
      answer.DeserializeFromByteArray(payload);
    }
    catch (const kxstd::CException&)
    {
      kxhelper::LogF(200, L"kxrcmd::AckWrapper(): deserialize of data failed from %1%", senderId);
    }
  }
  callback(error, answer);
}

} // namespace kxrcmd
