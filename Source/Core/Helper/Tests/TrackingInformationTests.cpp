// The trace context: validity, children, new traces and the assignment that never moves a
// record to another trace.
#include "Core/Helper/Identifiers/Guid.h"
#include "Core/Helper/Tracking/TrackingInformation.h"

#include <gtest/gtest.h>

#include <boost/uuid/uuid.hpp>

#include <set>
#include <thread>
#include <vector>

namespace TrackingInformationTests
{

using boost::uuids::uuid;
using kxhelper::TrackingInformation;

uuid Id(unsigned char fill)
{
  uuid id;
  for (unsigned char& byte : id.data)
    byte = fill;
  return id;
}

const uuid A = Id(0xA1);
const uuid P = Id(0xB2);
const uuid T = Id(0xC3);
const uuid T2 = Id(0xD4);
const uuid Nil{};

TEST(TrackingInformation, ValidWhenOwnOrTraceIdIsSet)
{
  EXPECT_FALSE(TrackingInformation().IsValid());
  EXPECT_TRUE(TrackingInformation().GetOwnId().is_nil());
  EXPECT_TRUE(TrackingInformation().GetTraceId().is_nil());
  EXPECT_FALSE(TrackingInformation().GetParentId().has_value());

  EXPECT_TRUE(TrackingInformation(A, std::nullopt, Nil).IsValid());
  EXPECT_TRUE(TrackingInformation(Nil, std::nullopt, T).IsValid());
  // A parent alone does not make a record valid.
  EXPECT_FALSE(TrackingInformation(Nil, P, Nil).IsValid());
}

TEST(TrackingInformation, ChildOfEmptyRecordHasOnlyAFreshOwnId)
{
  const TrackingInformation child = TrackingInformation::CreateChild(TrackingInformation());
  EXPECT_TRUE(child.IsValid());
  EXPECT_FALSE(child.GetOwnId().is_nil());
  EXPECT_FALSE(child.GetParentId().has_value());
  EXPECT_TRUE(child.GetTraceId().is_nil());
}

TEST(TrackingInformation, ChildGetsFreshIdAndKeepsTheRoot)
{
  const TrackingInformation parent(A, std::nullopt, T);
  const TrackingInformation child = TrackingInformation::CreateChild(parent);
  EXPECT_EQ(child.GetParentId(), std::optional<uuid>(A));
  EXPECT_EQ(child.GetTraceId(), T);
  EXPECT_NE(child.GetOwnId(), A);
  EXPECT_FALSE(child.GetOwnId().is_nil());
  // The 13th hex digit says the id is a random one.
  EXPECT_EQ(kxhelper::GuidToString(child.GetOwnId(), kxhelper::GuidFormatPlain)[14], L'4');

  // Down a chain: every generation a new id, its parent the one before, the same root.
  std::set<uuid> ids{A};
  TrackingInformation current = parent;
  for (int generation = 0; generation < 50; ++generation)
  {
    const TrackingInformation next = TrackingInformation::CreateChild(current);
    EXPECT_EQ(next.GetParentId(), std::optional<uuid>(current.GetOwnId()));
    EXPECT_EQ(next.GetTraceId(), T);
    EXPECT_TRUE(ids.insert(next.GetOwnId()).second);
    current = next; // both carry trace T, so assignment takes everything
  }
  EXPECT_EQ(current.GetTraceId(), T);
}

TEST(TrackingInformation, ChildOfRecordWithoutOwnIdKeepsItsParent)
{
  const TrackingInformation parent(Nil, P, T);
  const TrackingInformation child = TrackingInformation::CreateChild(parent);
  EXPECT_EQ(child.GetParentId(), std::optional<uuid>(P));
  EXPECT_EQ(child.GetTraceId(), T);
  EXPECT_FALSE(child.GetOwnId().is_nil());
}

TEST(TrackingInformation, ChildrenMadeOnManyThreadsAreAllDistinct)
{
  const TrackingInformation root(A, std::nullopt, T);
  std::vector<std::vector<TrackingInformation>> made(4);
  std::vector<std::thread> threads;
  for (auto& list : made)
    threads.emplace_back([&root, &list] {
      for (int i = 0; i < 250; ++i)
        list.push_back(TrackingInformation::CreateChild(root));
    });
  for (std::thread& thread : threads)
    thread.join();
  std::set<uuid> ids;
  for (const auto& list : made)
    for (const TrackingInformation& child : list)
    {
      EXPECT_TRUE(ids.insert(child.GetOwnId()).second);
      EXPECT_EQ(child.GetTraceId(), T);
      EXPECT_EQ(child.GetParentId(), std::optional<uuid>(A));
    }
  EXPECT_EQ(ids.size(), 1000u);
}

TEST(TrackingInformation, AssignmentNeverReplacesATraceId)
{
  const TrackingInformation source(A, P, T2);

  TrackingInformation traced(Id(0x01), std::nullopt, T);
  traced = source;
  EXPECT_EQ(traced.GetOwnId(), A);
  EXPECT_EQ(traced.GetParentId(), std::optional<uuid>(P));
  EXPECT_EQ(traced.GetTraceId(), T);

  TrackingInformation empty;
  empty = source;
  EXPECT_EQ(empty, source);

  // The parent's absence is copied too; a nil source trace leaves the target's.
  TrackingInformation withParent(A, P, T);
  withParent = TrackingInformation(Id(0x02), std::nullopt, Nil);
  EXPECT_EQ(withParent, TrackingInformation(Id(0x02), std::nullopt, T));

  TrackingInformation self(A, P, T);
  const TrackingInformation& alias = self;
  self = alias;
  EXPECT_EQ(self, TrackingInformation(A, P, T));

  // Copy construction takes all three.
  const TrackingInformation copy(source);
  EXPECT_EQ(copy, source);
}

TEST(TrackingInformation, StartNewTraceMakesNewTraceAndOwnIds)
{
  TrackingInformation record(Nil, P, Nil);
  record.StartNewTrace();
  const TrackingInformation first = record;
  EXPECT_TRUE(first.IsValid());
  EXPECT_FALSE(first.GetTraceId().is_nil());
  EXPECT_FALSE(first.GetOwnId().is_nil());
  EXPECT_NE(first.GetOwnId(), first.GetTraceId());
  EXPECT_EQ(first.GetParentId(), std::optional<uuid>(P));

  record.StartNewTrace();
  EXPECT_NE(record.GetTraceId(), first.GetTraceId());
  EXPECT_NE(record.GetOwnId(), first.GetOwnId());
  EXPECT_EQ(record.GetParentId(), std::optional<uuid>(P));
}

} // namespace TrackingInformationTests
