#include "Core/Helper/Tracking/TrackingInformation.h"

#include "Core/Helper/Identifiers/Guid.h"

namespace kxhelper
{

TrackingInformation::TrackingInformation()
  : m_OwnId{}
  , m_ParentId()
  , m_TraceId{}
{
}

TrackingInformation::TrackingInformation(const boost::uuids::uuid& ownId,
                                         const std::optional<boost::uuids::uuid>& parentId,
                                         const boost::uuids::uuid& traceId)
  : m_OwnId(ownId)
  , m_ParentId(parentId)
  , m_TraceId(traceId)
{
}

TrackingInformation::TrackingInformation(const TrackingInformation& other) = default;

TrackingInformation& TrackingInformation::operator=(const TrackingInformation& other)
{
  if (this == &other)
    return *this;
  m_OwnId = other.m_OwnId;
  m_ParentId = other.m_ParentId;
  if (m_TraceId.is_nil() && !other.m_TraceId.is_nil())
    m_TraceId = other.m_TraceId;
  return *this;
}

void TrackingInformation::StartNewTrace()
{
  m_TraceId = NewGuidFast();
  m_OwnId = NewGuidFast();
}

TrackingInformation TrackingInformation::CreateChild(const TrackingInformation& parent)
{
  TrackingInformation child(parent);
  if (!parent.m_OwnId.is_nil())
    child.m_ParentId = parent.m_OwnId;
  child.m_OwnId = NewGuidFast();
  return child;
}

bool TrackingInformation::IsValid() const
{
  return !m_OwnId.is_nil() || !m_TraceId.is_nil();
}

bool TrackingInformation::operator==(const TrackingInformation& other) const
{
  return m_OwnId == other.m_OwnId && m_ParentId == other.m_ParentId && m_TraceId == other.m_TraceId;
}

} // namespace kxhelper
