#include "Core/Encryption/Token/OnlineAuthToken.h"

#include "Core/Encryption/Key/CryptoKeyMAC.h"
#include "Core/Encryption/Mac/CryptoMAC_HMAC_SHA2_512.h"
#include "Core/Encryption/Random/RandomBytes.h"
#include "Core/Encryption/Token/OnlineAuthTokenParameters.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{

namespace OnlineAuthTokenDetail
{

constexpr uint8_t CommandType = 11;
constexpr uint8_t CommandClass = 26;

void AddOptional(kxhelper::BCommand& command, uint8_t id, const std::optional<int32_t>& value)
{
  if (value)
    command.AddParamInt(id, *value);
}

} // namespace OnlineAuthTokenDetail

OnlineAuthToken::OnlineAuthToken()
  : command(OnlineAuthTokenDetail::CommandType, OnlineAuthTokenDetail::CommandClass,
            boost::shared_ptr<const kxhelper::BCommand>())
{
}

OnlineAuthToken::OnlineAuthToken(const OnlineAuthTokenParameters& parameters)
  : OnlineAuthToken()
{
  OnlineAuthTokenDetail::AddOptional(command, 10, parameters.value10);
  OnlineAuthTokenDetail::AddOptional(command, 7, parameters.value7);
  OnlineAuthTokenDetail::AddOptional(command, 14, parameters.value14);
  OnlineAuthTokenDetail::AddOptional(command, 9, parameters.value9);
  OnlineAuthTokenDetail::AddOptional(command, 12, parameters.value12);
  OnlineAuthTokenDetail::AddOptional(command, 2, parameters.value2);
  if (parameters.flag13)
    command.AddParamBool(13, *parameters.flag13);
  OnlineAuthTokenDetail::AddOptional(command, 15, parameters.value15);
  command.AddParamUInt(11, parameters.value11);
  command.AddParamBool(6, parameters.value7.has_value());
  command.AddParamBool(8, parameters.value9.has_value());
  command.AddParamInt(1, parameters.value1);
  command.AddParamInt(3, parameters.value3);
  command.AddParamUTF8(5, parameters.name);
  command.AddParamByteArrayCopy(4, GetRandomBytes(16));

  data = kxhelper::CByteArrayWrapper(command.Serialize(), true);
  CryptoMAC_HMAC_SHA2_512 hmac(boost::make_shared<CryptoKeyMAC>(kxhelper::CByteArrayWrapper(parameters.macKey)));
  hmac.Update(data);
  mac = kxhelper::CByteArrayWrapper(hmac.Final());
}

std::string OnlineAuthToken::GetName() const
{
  return command.GetParamUTF8(5).second;
}

bool OnlineAuthToken::IsValid() const
{
  return !mac.IsEmpty() && !data.IsEmpty() && !GetName().empty() && command.GetParamInt(3).first == 4 &&
         command.GetParamInt(2).first == 4 && command.GetParamInt(1).first == 4 &&
         command.GetCommandClass() == OnlineAuthTokenDetail::CommandClass &&
         command.GetCommandType() == OnlineAuthTokenDetail::CommandType;
}

} // namespace kxencrypt
