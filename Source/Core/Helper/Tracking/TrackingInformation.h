#pragma once

// The trace context that follows one logical operation across the commands and requests it
// causes, inside the program and at the servers: the record's own id, the id of the record that
// caused it, and the id of the whole chain (the trace or root id). A requester starts a new
// trace; everything derived from a request carries a child record.

#include <boost/uuid/uuid.hpp>

#include <optional>

namespace kxhelper
{

class TrackingInformation
{
public:
  // Nil own and trace ids, no parent: not valid.
  TrackingInformation();
  TrackingInformation(const boost::uuids::uuid& ownId, const std::optional<boost::uuids::uuid>& parentId,
                      const boost::uuids::uuid& traceId);
  TrackingInformation(const TrackingInformation& other);
  // Copies the own and the parent id. The trace id is taken only into a record that has none
  // yet: once a record belongs to a trace, assignment never moves it to another one.
  TrackingInformation& operator=(const TrackingInformation& other);

  // A new trace id, then a new own id; the parent id stays.
  void StartNewTrace();
  // A copy of the parent with a new own id; its parent id is the parent's own id (or, when that
  // is nil, the parent's parent id). The trace id stays. Ids come from a per-thread generator.
  static TrackingInformation CreateChild(const TrackingInformation& parent);
  // The own id or the trace id is not nil.
  bool IsValid() const;

  const boost::uuids::uuid& GetOwnId() const { return m_OwnId; }
  const std::optional<boost::uuids::uuid>& GetParentId() const { return m_ParentId; }
  const boost::uuids::uuid& GetTraceId() const { return m_TraceId; }

  // All three ids.
  bool operator==(const TrackingInformation& other) const;
  bool operator!=(const TrackingInformation& other) const { return !(*this == other); }

private:
  boost::uuids::uuid m_OwnId;
  std::optional<boost::uuids::uuid> m_ParentId;
  boost::uuids::uuid m_TraceId;
};

} // namespace kxhelper
