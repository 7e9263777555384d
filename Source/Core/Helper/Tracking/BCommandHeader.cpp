#include "Core/Helper/Tracking/BCommandHeader.h"

#include "Core/Helper/BCommand/BCommand.h"

namespace kxhelper
{

BCommandHeader::BCommandHeader(const TrackingInformation& tracking)
  : m_TrackingInformation(tracking)
{
}

ByteArrayTuple BCommandHeader::ToByteArray() const
{
  BCommand nested(HeaderCommandType);
  nested.SetCommandClass(HeaderCommandClass);
  if (m_TrackingInformation.IsValid())
  {
    nested.AddParamGuid(1, m_TrackingInformation.GetOwnId());
    if (m_TrackingInformation.GetParentId())
      nested.AddParamGuid(2, *m_TrackingInformation.GetParentId());
    nested.AddParamGuid(3, m_TrackingInformation.GetTraceId());
  }
  return nested.Serialize();
}

BCommandHeader BCommandHeader::FromBCommand(const BCommand& nested)
{
  if (nested.GetCommandType() != HeaderCommandType || nested.GetCommandClass() != HeaderCommandClass)
    return BCommandHeader();
  const auto parent = nested.GetParamGuid(2);
  std::optional<boost::uuids::uuid> parentId;
  if (parent.first == 16)
    parentId = parent.second;
  return BCommandHeader(TrackingInformation(nested.GetParamGuid(1).second, parentId, nested.GetParamGuid(3).second));
}

BCommandHeader BCommandHeader::FromByteArray(const ByteArrayTuple& tuple)
{
  // No buffer with a length: bytes lent to a command are not readable through it.
  if (tuple.get<0>() == 0 || !tuple.get<1>())
    return BCommandHeader();
  BCommand nested;
  if (!nested.TryDeserialize(tuple))
    return BCommandHeader();
  return FromBCommand(nested);
}

} // namespace kxhelper
