#include "Core/Helper/ProviderRecords/FetchKeysResponse.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/BCommand/BCommandExtractor.h"
#include "Core/Helper/Std/CException.h"

namespace kxhelper
{

FetchKeysResponse FetchKeysResponse::Deserialize(const BCommand& command)
{
  const BCommandExtractor extractor(command);
  if (!extractor.IsType(CommandType) || !extractor.IsClass(CommandClass))
    throw kxstd::CException(
        "FetchKeysResponse::Deserialize: Deserialization failed either wrong command class ot type ");
  if (!command.HasParam(1))
    throw kxstd::CException("FetchKeysResponse::Deserialize: ErrorCode is missing ");

  FetchKeysResponse response;
  response.m_ErrorCode = command.GetParamUInt(1).second;
  if (command.HasParam(2))
    response.m_FirstKey = command.GetParamCopy(2);
  if (command.HasParam(3))
    response.m_SecondKey = command.GetParamCopy(3);
  return response;
}

} // namespace kxhelper
