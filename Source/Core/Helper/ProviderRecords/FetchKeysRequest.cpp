#include "Core/Helper/ProviderRecords/FetchKeysRequest.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Identifiers/Guid.h"
#include "Core/Helper/Tracking/TrackingInformation.h"

namespace kxhelper
{

FetchKeysRequest::FetchKeysRequest(int32_t partnerId, uint32_t firstKey, uint32_t secondKey)
  : m_PartnerId(partnerId)
  , m_FirstKey(firstKey)
  , m_SecondKey(secondKey)
{
}

BCommand FetchKeysRequest::ToBCommand(const FetchKeysRequest& request, bool attachTracking)
{
  BCommand command(CommandType, CommandClass, nullptr);
  if (request.m_PartnerId)
    command.AddParamInt(1, *request.m_PartnerId);
  if (request.m_FirstKey)
    command.AddParamBool(2, *request.m_FirstKey == 1);
  if (request.m_SecondKey)
    command.AddParamBool(3, *request.m_SecondKey == 1);
  if (attachTracking)
  {
    const TrackingInformation tracking(NewGuidFast(), std::nullopt, NewGuidFast());
    command.AddBCommandHeaderWithNewTracking(tracking);
  }
  return command;
}

} // namespace kxhelper
