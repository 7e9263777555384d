// Parameter 247: packing the routing fields and the attached command of a binary command, and
// unpacking them from bytes that come from the other process.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "Core/Helper/Tracking/RoutingFields.h"

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace RoutingFieldTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::BCommand;
using kxhelper::ParticipantIdentifier;

// The routing fields of a command, for comparing.
struct Fields
{
  uint64_t destination;
  uint32_t selector;
  uint16_t flags;
  uint32_t streamParameter;
  std::optional<uint32_t> bucketId;

  bool operator==(const Fields& o) const
  {
    return destination == o.destination && selector == o.selector && flags == o.flags &&
           streamParameter == o.streamParameter && bucketId == o.bucketId;
  }
};

std::ostream& operator<<(std::ostream& out, const Fields& f)
{
  return out << "dest=" << f.destination << " sel=" << f.selector << " flags=" << f.flags
             << " param=" << f.streamParameter << " bucket=" << (f.bucketId ? std::to_string(*f.bucketId) : "-");
}

Fields FieldsOf(const BCommand& command)
{
  return {command.GetParticipantIdentifier().GetValue(), command.GetTargetSelector(), command.GetStreamFlags(),
          command.GetStreamParameter(), command.GetBucketId()};
}

Bytes Packed(const BCommand& command)
{
  BCommand copy(command);
  if (const auto attached = command.GetAttachedCommand())
    copy.SetAttachedCommand(*attached);
  kxhelper::PackRoutingFields(copy);
  return ToBytes(copy.GetParam(247));
}

// A command carrying the given bytes as parameter 247, unpacked.
BCommand Unpacked(const Bytes& bytes)
{
  BCommand command(1);
  command.AddParamByteArray(247, Tuple(bytes));
  kxhelper::UnpackRoutingFields(command);
  return command;
}

std::string ThrownBy(const Bytes& bytes, BCommand& command)
{
  command = BCommand(1);
  command.AddParamByteArray(247, Tuple(bytes));
  try
  {
    kxhelper::UnpackRoutingFields(command);
  }
  catch (const kxstd::CException& e)
  {
    return e.what();
  }
  return "no exception";
}

TEST(RoutingFieldPacking, DestinationAndSelectorExample)
{
  BCommand command(5, ParticipantIdentifier(5, 7));
  EXPECT_EQ(Packed(command),
            (Bytes{0x00, 0x07, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00}));
}

TEST(RoutingFieldPacking, EachElementOnlyWhenDue)
{
  const struct
  {
    const char* name;
    void (*set)(BCommand&);
    Bytes bytes;
  } cases[] = {
      {"destination",
       [](BCommand& c) { c.SetParticipantIdentifier(ParticipantIdentifier(0x0102030405060708ull)); },
       {0, 8, 7, 6, 5, 4, 3, 2, 1}},
      {"selector", [](BCommand& c) { c.SetTargetSelector(0xA1B2C3D4); }, {1, 0xD4, 0xC3, 0xB2, 0xA1}},
      {"flags", [](BCommand& c) { c.SetStreamFlags(0x0419); }, {2, 0x19, 0x04}},
      {"stream parameter", [](BCommand& c) { c.SetStreamParameter(0x11223344); }, {3, 0x44, 0x33, 0x22, 0x11}},
      {"bucket id 0", [](BCommand& c) { c.SetBucketId(0); }, {4, 0, 0, 0, 0}},
      {"bucket id", [](BCommand& c) { c.SetBucketId(0xFFFFFFFF); }, {4, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"all, in tag order",
       [](BCommand& c) {
         c.SetBucketId(9);
         c.SetStreamParameter(3);
         c.SetStreamFlags(2);
         c.SetTargetSelector(1);
         c.SetParticipantIdentifier(ParticipantIdentifier(0xFF));
       },
       {0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 2, 2, 0, 3, 3, 0, 0, 0, 4, 9, 0, 0, 0}},
  };
  for (const auto& c : cases)
  {
    BCommand command(5);
    c.set(command);
    EXPECT_EQ(Packed(command), c.bytes) << c.name;
    const BCommand back = Unpacked(c.bytes);
    EXPECT_EQ(FieldsOf(back), FieldsOf(command)) << c.name;
    EXPECT_FALSE(back.HasParam(247)) << c.name;
  }
}

TEST(RoutingFieldPacking, NothingDueAddsNoParameter)
{
  BCommand command(5);
  command.AddParamUInt(1, 2);
  kxhelper::PackRoutingFields(command);
  EXPECT_FALSE(command.HasParam(247));
  EXPECT_EQ(command.GetParamCount(), 1u);
}

TEST(RoutingFieldPacking, AttachedCommandWithFiller)
{
  BCommand command(5);
  BCommand attached(7);
  attached.AddParamByte(3, 0xAA);
  command.SetAttachedCommand(attached);
  command.SetStreamFlags(1);
  kxhelper::PackRoutingFields(command);
  // N = 8: 07 01 03 01 00 00 00 AA, then four zero bytes.
  EXPECT_EQ(ToBytes(command.GetParam(247)), (Bytes{2, 1, 0, 5, 8, 0, 0, 0, 7, 1, 3, 1, 0, 0, 0, 0xAA, 0, 0, 0, 0}));

  // Across the process boundary and back.
  BCommand received;
  received.DeserializeFromByteArray(command.Serialize());
  EXPECT_EQ(received.GetAttachedCommand(), nullptr);
  kxhelper::UnpackRoutingFields(received);
  EXPECT_FALSE(received.HasParam(247));
  EXPECT_EQ(received.GetStreamFlags(), 1);
  ASSERT_NE(received.GetAttachedCommand(), nullptr);
  EXPECT_EQ(*received.GetAttachedCommand(), attached);
  // The sender's command keeps its attachment and its fields.
  EXPECT_EQ(*command.GetAttachedCommand(), attached);
}

TEST(RoutingFieldPacking, RoundTripRestoresEverything)
{
  BCommand command(9, ParticipantIdentifier(0xFFFFFFFF, -1));
  command.SetStreamFlags(0x0619);
  command.SetStreamParameter(77);
  command.SetBucketId(12);
  BCommand attached(3);
  attached.AddParamString(1, L"attached");
  const Bytes payload(1000, 0x5A);
  attached.AddParamNoCopy(2, payload.data(), payload.size()); // lent bytes travel too
  command.SetAttachedCommand(attached);
  kxhelper::PackRoutingFields(command);

  BCommand received;
  received.DeserializeFromByteArray(command.Serialize());
  kxhelper::UnpackRoutingFields(received);
  EXPECT_EQ(FieldsOf(received), FieldsOf(command));
  ASSERT_NE(received.GetAttachedCommand(), nullptr);
  EXPECT_EQ(*received.GetAttachedCommand(), attached);
}

TEST(RoutingFieldUnpacking, NoParameterOrAnEmptyOne)
{
  BCommand none(1);
  none.SetTargetSelector(3);
  kxhelper::UnpackRoutingFields(none);
  EXPECT_EQ(none.GetTargetSelector(), 3u);

  BCommand empty(1);
  empty.AddParamEmpty(247);
  kxhelper::UnpackRoutingFields(empty);
  EXPECT_TRUE(empty.HasParam(247)); // left in place
  EXPECT_EQ(FieldsOf(empty), FieldsOf(BCommand()));
}

TEST(RoutingFieldUnpacking, UnknownTagsAreSkippedOneByteAtATime)
{
  // Tag 9, then tag 6 whose "value" happens to start with a 1: only one byte is skipped each
  // time, so that 1 is read as the next tag.
  const BCommand command = Unpacked({9, 6, 1, 4, 0, 0, 0, 0xFF, 2, 8, 0});
  EXPECT_EQ(command.GetTargetSelector(), 4u);
  EXPECT_EQ(command.GetStreamFlags(), 8);
  EXPECT_FALSE(command.HasParam(247));
  // Nothing but unknown tags still removes the parameter.
  EXPECT_FALSE(Unpacked({0xFF, 0x80, 6}).HasParam(247));
}

TEST(RoutingFieldUnpacking, LaterElementsOverrideEarlierOnes)
{
  const BCommand command = Unpacked({1, 1, 0, 0, 0, 1, 2, 0, 0, 0});
  EXPECT_EQ(command.GetTargetSelector(), 2u);
}

TEST(RoutingFieldUnpacking, ElementsPastTheEndAreRefused)
{
  const struct
  {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"destination", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"selector", {1, 1, 0, 0}},
      {"flags", {2, 1}},
      {"stream parameter", {3}},
      {"bucket id", {4, 1, 2, 3}},
      {"attached length", {5, 2, 0, 0}},
      {"attached bytes", {5, 3, 0, 0, 0, 7, 0}},
      {"attached length past the end", {5, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0}},
  };
  for (const auto& c : cases)
  {
    BCommand command;
    // A selector first: it keeps its value when a later element fails.
    const Bytes bytes = [&] {
      Bytes b{1, 6, 0, 0, 0};
      b.insert(b.end(), c.bytes.begin(), c.bytes.end());
      return b;
    }();
    EXPECT_EQ(ThrownBy(bytes, command), "not enough data routing field") << c.name;
    EXPECT_TRUE(command.HasParam(247)) << c.name;
    EXPECT_EQ(command.GetTargetSelector(), 6u) << c.name;
    EXPECT_EQ(command.GetAttachedCommand(), nullptr) << c.name;
  }
}

TEST(RoutingFieldUnpacking, MalformedAttachedCommandThrowsTheParsersError)
{
  const struct
  {
    const char* name;
    Bytes bytes;
    const char* error;
  } cases[] = {
      {"N of 0", {2, 3, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}, "not enough data commandtype"},
      {"type only", {2, 3, 0, 5, 1, 0, 0, 0, 7, 0, 0, 0, 0}, "not enough data paramcount"},
      {"length cut", {2, 3, 0, 5, 6, 0, 0, 0, 7, 1, 1, 9, 0, 0, 0, 0, 0, 0}, "not enough data paramLen"},
      {"data cut", {2, 3, 0, 5, 7, 0, 0, 0, 7, 1, 1, 9, 0, 0, 0, 0, 0, 0, 0}, "not enough data paramptr"},
      {"repeated id",
       {2, 3, 0, 5, 12, 0, 0, 0, 7, 2, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
       "more than one parameter of the same type"},
  };
  for (const auto& c : cases)
  {
    BCommand command;
    EXPECT_EQ(ThrownBy(c.bytes, command), c.error) << c.name;
    EXPECT_TRUE(command.HasParam(247)) << c.name;
    EXPECT_EQ(command.GetStreamFlags(), 3) << c.name; // unpacked before the fault
    EXPECT_EQ(command.GetAttachedCommand(), nullptr) << c.name;
  }
}

TEST(RoutingFieldUnpacking, FillerIsSkippedAndMissingFillerIsNoFault)
{
  // Filler of the attached command holds non-zero bytes: still skipped, never read as tags.
  const BCommand command = Unpacked({5, 2, 0, 0, 0, 7, 0, 1, 9, 9, 9, 2, 4, 0});
  ASSERT_NE(command.GetAttachedCommand(), nullptr);
  EXPECT_EQ(command.GetAttachedCommand()->GetCommandType(), 7);
  EXPECT_EQ(command.GetTargetSelector(), 0u);
  EXPECT_EQ(command.GetStreamFlags(), 4);

  // The element ends the parameter without its filler.
  const BCommand cut = Unpacked({5, 2, 0, 0, 0, 7, 0});
  ASSERT_NE(cut.GetAttachedCommand(), nullptr);
  EXPECT_EQ(cut.GetAttachedCommand()->GetCommandType(), 7);
  EXPECT_FALSE(cut.HasParam(247));
}

TEST(RoutingFieldUnpacking, BytesInsideNAfterTheCommandAreNotReadAsElements)
{
  // N = 10 but the command (07 00) takes two bytes; the rest of N looks like a selector
  // element. The whole element is skipped, so it does not count.
  const BCommand command = Unpacked({5, 10, 0, 0, 0, 7, 0, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_NE(command.GetAttachedCommand(), nullptr);
  EXPECT_EQ(command.GetAttachedCommand()->GetCommandType(), 7);
  EXPECT_EQ(command.GetTargetSelector(), 0u);
}

// A command whose attached commands nest `depth` levels deep, each packed into its parent.
BCommand Nested(unsigned depth)
{
  BCommand inner(100);
  for (unsigned level = depth; level > 0; --level)
  {
    BCommand outer(static_cast<uint8_t>(100 + depth - level + 1));
    outer.SetTargetSelector(level);
    outer.SetAttachedCommand(inner);
    kxhelper::PackRoutingFields(outer);
    inner = outer;
  }
  return inner;
}

TEST(RoutingFieldUnpacking, NestedAttachmentsUnpackOneLevelPerCall)
{
  BCommand top = Nested(3);
  kxhelper::UnpackRoutingFields(top);
  ASSERT_NE(top.GetAttachedCommand(), nullptr);
  // The attached command keeps its own parameter 247 until its handler unpacks it.
  EXPECT_TRUE(top.GetAttachedCommand()->HasParam(247));
  EXPECT_EQ(top.GetAttachedCommand()->GetAttachedCommand(), nullptr);

  unsigned levels = 0;
  boost::shared_ptr<BCommand> current(new BCommand(Nested(3)));
  while (current->HasParam(247))
  {
    kxhelper::UnpackRoutingFields(*current);
    EXPECT_EQ(current->GetTargetSelector(), levels + 1);
    current = current->GetAttachedCommand();
    ASSERT_NE(current, nullptr);
    ++levels;
  }
  EXPECT_EQ(levels, 3u);
  EXPECT_EQ(current->GetCommandType(), 100);
}

TEST(RoutingFieldUnpacking, NestingIsBounded)
{
  const unsigned limit = kxhelper::MaxAttachedCommandNesting;
  BCommand deepest = Nested(limit);
  EXPECT_NO_THROW(kxhelper::UnpackRoutingFields(deepest));
  EXPECT_NE(deepest.GetAttachedCommand(), nullptr);

  BCommand tooDeep = Nested(limit + 1);
  tooDeep.SetTargetSelector(0);
  try
  {
    kxhelper::UnpackRoutingFields(tooDeep);
    FAIL() << "no exception";
  }
  catch (const kxstd::CException& e)
  {
    EXPECT_STREQ(e.what(), "attached command nested too deep");
  }
  EXPECT_TRUE(tooDeep.HasParam(247));
  EXPECT_EQ(tooDeep.GetAttachedCommand(), nullptr);
  EXPECT_EQ(tooDeep.GetTargetSelector(), 1u); // read before the attached command

  // Levels below the limit unpack, one after another, down to the last.
  boost::shared_ptr<BCommand> current(new BCommand(Nested(limit)));
  unsigned levels = 0;
  while (current->HasParam(247))
  {
    kxhelper::UnpackRoutingFields(*current);
    current = current->GetAttachedCommand();
    ++levels;
  }
  EXPECT_EQ(levels, limit);
}

TEST(RoutingFieldUnpacking, DeepNestingFromAPeerCostsNoStack)
{
  // 100,000 levels written by hand, each a command of one parameter 247 holding a tag-5 element
  // with the next level: far beyond what a stack would survive if it were followed level by
  // level. Level k (from the inside) holds 2 + 16 (k - 1) bytes of command.
  const uint32_t depth = 100000;
  Bytes bytes;
  bytes.reserve(2 + 16 * size_t(depth));
  auto put32 = [&bytes](uint32_t value) {
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  };
  for (uint32_t k = depth; k > 0; --k)
  {
    const uint32_t n = 2 + 16 * (k - 1);
    bytes.insert(bytes.end(), {8, 1, 247});
    put32(9 + n);
    bytes.push_back(5);
    put32(n);
  }
  bytes.insert(bytes.end(), {7, 0});
  bytes.insert(bytes.end(), 4 * size_t(depth), 0);

  BCommand command;
  command.DeserializeFromByteArray(Tuple(bytes));
  ASSERT_TRUE(command.HasParam(247));
  try
  {
    kxhelper::UnpackRoutingFields(command);
    FAIL() << "no exception";
  }
  catch (const kxstd::CException& e)
  {
    EXPECT_STREQ(e.what(), "attached command nested too deep");
  }
  EXPECT_EQ(command.GetAttachedCommand(), nullptr);
}

} // namespace RoutingFieldTests
