// The tracking header (parameter 238) and the packed routing fields (parameter 247) arrive from
// the other process and from peers. Feeds the same bytes to both readers and checks that each
// either refuses them in its own way or reads something that writes and reads back the same.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tracking/BCommandHeader.h"
#include "Core/Helper/Tracking/RoutingFields.h"
#include "Core/Helper/Tracking/TrackingInformation.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <cstdlib>

namespace TrackingHeaderFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

void CheckTrackingHeader(const kxhelper::ByteArrayTuple& bytes)
{
  kxhelper::BCommand command(12);
  command.AddParamByteArray(kxhelper::BCommandHeader::ParamId, bytes);
  const kxhelper::TrackingInformation info = command.GetTrackingInformation();
  Check(kxhelper::BCommandHeader::FromByteArray(bytes).GetTrackingInformation() == info);

  // What was read writes a header that reads back the same (an invalid record writes no ids).
  const kxhelper::BCommandHeader header(info);
  const kxhelper::TrackingInformation again =
      kxhelper::BCommandHeader::FromByteArray(header.ToByteArray()).GetTrackingInformation();
  Check(info.IsValid() ? again == info : again == kxhelper::TrackingInformation());

  // A command that has a header keeps it.
  command.AddBCommandHeaderWithNewTracking(info);
  Check(command.GetParam(kxhelper::BCommandHeader::ParamId).get<0>() == bytes.get<0>());
}

bool Unpack(kxhelper::BCommand& command)
{
  try
  {
    kxhelper::UnpackRoutingFields(command);
    return true;
  }
  catch (const kxstd::CException&)
  {
    return false;
  }
}

void CheckRoutingFields(const kxhelper::ByteArrayTuple& bytes)
{
  kxhelper::BCommand command(12);
  command.AddParamByteArray(kxhelper::RoutingFieldsParamId, bytes);
  if (!Unpack(command))
  {
    // Refused: the parameter stays for the caller to see.
    Check(command.HasParam(kxhelper::RoutingFieldsParamId));
    return;
  }
  Check(command.HasParam(kxhelper::RoutingFieldsParamId) == (bytes.get<0>() == 0));

  // Pack what was read and unpack it on a fresh command: the same fields and attachment.
  kxhelper::BCommand sent(command);
  const boost::shared_ptr<kxhelper::BCommand> attached = command.GetAttachedCommand();
  if (attached)
    sent.SetAttachedCommand(*attached);
  kxhelper::PackRoutingFields(sent);
  kxhelper::BCommand received;
  received.DeserializeFromByteArray(sent.Serialize());
  Check(Unpack(received));
  Check(received.GetParticipantIdentifier() == command.GetParticipantIdentifier());
  Check(received.GetTargetSelector() == command.GetTargetSelector());
  Check(received.GetStreamFlags() == command.GetStreamFlags());
  Check(received.GetStreamParameter() == command.GetStreamParameter());
  Check(received.GetBucketId() == command.GetBucketId());
  Check(!attached == !received.GetAttachedCommand());
  if (attached)
    Check(*received.GetAttachedCommand() == *attached);

  // A handler that unpacks the attached commands in turn, level by level, ends: nesting is bounded.
  boost::shared_ptr<kxhelper::BCommand> current = attached;
  unsigned levels = 1;
  while (current && current->HasParam(kxhelper::RoutingFieldsParamId) && Unpack(*current))
  {
    current = current->GetAttachedCommand();
    if (current)
      ++levels;
  }
  Check(levels <= kxhelper::MaxAttachedCommandNesting);
}

} // namespace TrackingHeaderFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const kxhelper::ByteArrayTuple bytes = kxhelper::MakeByteArrayTuple(data, size);
  TrackingHeaderFuzzerDetail::CheckTrackingHeader(bytes);
  TrackingHeaderFuzzerDetail::CheckRoutingFields(bytes);
  return 0;
}
