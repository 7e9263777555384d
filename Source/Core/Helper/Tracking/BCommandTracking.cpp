// The binary command's tracking-header members; they live here, beside the header they write.
#include "Core/Helper/BCommand/BCommand.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Tracking/BCommandHeader.h"
#include "Core/Helper/Tracking/TrackingInformation.h"

namespace kxhelper
{

void BCommand::AddBCommandHeaderWithNewTracking(const TrackingInformation& tracking)
{
  if (HasParam(BCommandHeader::ParamId))
  {
    LogF(300, L"BCommand::AddBCommandHeaderWithNewTracking(): Command already has header [%1%]", ToString());
    return;
  }
  if (!tracking.IsValid())
    return;
  const BCommandHeader header(TrackingInformation::CreateChild(tracking));
  AddParamByteArray(BCommandHeader::ParamId, header.ToByteArray());
}

TrackingInformation BCommand::GetTrackingInformation() const
{
  const ByteArrayTuple bytes = GetParam(BCommandHeader::ParamId);
  if (bytes.get<0>() == 0)
    return TrackingInformation();
  return BCommandHeader::FromByteArray(bytes).GetTrackingInformation();
}

} // namespace kxhelper
