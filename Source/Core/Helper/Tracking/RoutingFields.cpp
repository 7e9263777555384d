#include "Core/Helper/Tracking/RoutingFields.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Std/CException.h"

#include <boost/shared_ptr.hpp>

#include <cstring>
#include <limits>
#include <optional>

namespace kxhelper
{

namespace RoutingFieldsDetail
{

enum Tag : uint8_t
{
  TagDestination = 0,
  TagTargetSelector = 1,
  TagStreamFlags = 2,
  TagStreamParameter = 3,
  TagBucketId = 4,
  TagAttachedCommand = 5,
};

// Tag byte, u32 length, then (after the command) the filler.
constexpr uint64_t AttachedOverhead = 1 + 4 + 4;

unsigned char* WriteElement(unsigned char* out, Tag tag, uint64_t value, size_t size)
{
  *out++ = tag;
  LittleEndian::WriteWidth(out, value, size);
  return out + size;
}

// Value size of tags 0 to 4.
size_t ValueSize(uint8_t tag)
{
  switch (tag)
  {
  case TagDestination:
    return 8;
  case TagStreamFlags:
    return 2;
  default:
    return 4;
  }
}

[[noreturn]] void ThrowTruncated()
{
  throw kxstd::CException("not enough data routing field");
}

// Finds parameter 247 of the command at the front of the bytes, walking the byte form as the
// strict parser does but without copying. False when the parser would refuse the command.
bool FindPackedFields(const unsigned char* bytes, uint64_t length, const unsigned char*& fields, uint64_t& fieldsLength)
{
  fields = nullptr;
  fieldsLength = 0;
  if (length < 2)
    return false;
  const unsigned count = bytes[1];
  uint64_t seen[4] = {0, 0, 0, 0};
  uint64_t p = 2;
  for (unsigned i = 0; i < count; ++i)
  {
    if (length - p < 5)
      return false;
    const uint8_t id = bytes[p];
    const uint64_t paramLength = LittleEndian::ReadU32(bytes + p + 1);
    p += 5;
    if (length - p < paramLength)
      return false;
    if (seen[id >> 6] & (uint64_t(1) << (id & 63)))
      return false;
    seen[id >> 6] |= uint64_t(1) << (id & 63);
    if (id == RoutingFieldsParamId)
    {
      fields = bytes + p;
      fieldsLength = paramLength;
    }
    p += paramLength;
  }
  return true;
}

// Whether the attached commands packed in these routing-field bytes, and in theirs in turn, nest
// at most `allowed` levels deep. Walks the elements as UnpackRoutingFields does; where it would
// fail, nothing after that point can be reached. Recurses at most `allowed` times, and the
// commands of one level occupy disjoint bytes, so the work is at most `allowed` passes.
bool NestingWithin(const unsigned char* bytes, uint64_t length, unsigned allowed)
{
  uint64_t p = 0;
  while (p < length)
  {
    const uint8_t tag = bytes[p];
    const uint64_t left = length - p - 1;
    if (tag < TagAttachedCommand)
    {
      if (left < ValueSize(tag))
        return true;
      p += 1 + ValueSize(tag);
      continue;
    }
    if (tag != TagAttachedCommand)
    {
      ++p;
      continue;
    }
    if (left < 4)
      return true;
    const uint64_t n = LittleEndian::ReadU32(bytes + p + 1);
    if (left - 4 < n)
      return true;
    const unsigned char* fields = nullptr;
    uint64_t fieldsLength = 0;
    if (!FindPackedFields(bytes + p + 5, n, fields, fieldsLength))
      return true;
    if (allowed == 0)
      return false;
    if (fieldsLength != 0 && !NestingWithin(fields, fieldsLength, allowed - 1))
      return false;
    p += AttachedOverhead + n;
  }
  return true;
}

} // namespace RoutingFieldsDetail

void PackRoutingFields(BCommand& command)
{
  using namespace RoutingFieldsDetail;

  const uint64_t destination = command.GetParticipantIdentifier().GetValue();
  const uint32_t selector = command.GetTargetSelector();
  const uint16_t flags = command.GetStreamFlags();
  const uint32_t streamParameter = command.GetStreamParameter();
  const std::optional<uint32_t> bucketId = command.GetBucketId();
  const boost::shared_ptr<BCommand> attached = command.GetAttachedCommand();

  const uint64_t attachedSize = attached ? attached->GetSerializedSize() : 0;
  // N has 32 bits; a longer command would be cut and corrupt every element after it.
  if (attachedSize > std::numeric_limits<uint32_t>::max())
    throw kxstd::CException("parameter too long");

  const uint64_t size = (destination ? 9 : 0) + (selector ? 5 : 0) + (flags ? 3 : 0) + (streamParameter ? 5 : 0) +
                        (bucketId ? 5 : 0) + (attached ? AttachedOverhead + attachedSize : 0);
  if (size == 0)
    return;

  ByteArrayTuple packed = MakeByteArrayTuple(size);
  unsigned char* out = packed.get<1>().get();
  if (destination)
    out = WriteElement(out, TagDestination, destination, 8);
  if (selector)
    out = WriteElement(out, TagTargetSelector, selector, 4);
  if (flags)
    out = WriteElement(out, TagStreamFlags, flags, 2);
  if (streamParameter)
    out = WriteElement(out, TagStreamParameter, streamParameter, 4);
  if (bucketId)
    out = WriteElement(out, TagBucketId, *bucketId, 4);
  if (attached)
  {
    out = WriteElement(out, TagAttachedCommand, attachedSize, 4);
    attached->SerializeRange(out, 0, attachedSize);
    out += attachedSize;
    std::memset(out, 0, 4);
  }
  command.AddParamByteArray(RoutingFieldsParamId, packed);
}

void UnpackRoutingFields(BCommand& command)
{
  using namespace RoutingFieldsDetail;

  // Holding the tuple keeps the bytes alive while the command changes.
  const ByteArrayTuple packed = command.GetParam(RoutingFieldsParamId);
  const uint64_t length = packed.get<0>();
  const unsigned char* bytes = packed.get<1>().get();
  // Lent bytes (AddParamNoCopy) cannot be read through the command: left as they are.
  if (length == 0 || !bytes)
    return;

  uint64_t p = 0;
  while (p < length)
  {
    const uint8_t tag = bytes[p];
    const uint64_t left = length - p - 1;
    const unsigned char* value = bytes + p + 1;
    if (tag > TagAttachedCommand)
    {
      ++p;
      continue;
    }
    if (tag < TagAttachedCommand && left < ValueSize(tag))
      ThrowTruncated();
    switch (tag)
    {
    case TagDestination:
      command.SetParticipantIdentifier(ParticipantIdentifier(LittleEndian::ReadU64(value)));
      break;
    case TagTargetSelector:
      command.SetTargetSelector(LittleEndian::ReadU32(value));
      break;
    case TagStreamFlags:
      command.SetStreamFlags(LittleEndian::ReadU16(value));
      break;
    case TagStreamParameter:
      command.SetStreamParameter(LittleEndian::ReadU32(value));
      break;
    case TagBucketId:
      command.SetBucketId(LittleEndian::ReadU32(value));
      break;
    default:
      break;
    }
    if (tag != TagAttachedCommand)
    {
      p += 1 + ValueSize(tag);
      continue;
    }

    if (left < 4)
      ThrowTruncated();
    const uint64_t n = LittleEndian::ReadU32(value);
    if (left - 4 < n)
      ThrowTruncated();
    BCommand attached;
    attached.Deserialize(value + 4, n);
    const ByteArrayTuple nested = attached.GetParam(RoutingFieldsParamId);
    if (nested.get<0>() != 0 && nested.get<1>() &&
        !NestingWithin(nested.get<1>().get(), nested.get<0>(), MaxAttachedCommandNesting - 1))
      throw kxstd::CException("attached command nested too deep");
    command.SetAttachedCommand(attached);
    // The whole element, filler included. The writer's N is the command's size; from anyone
    // else, bytes inside N after the command are not read again as further elements.
    p += AttachedOverhead + n;
  }
  command.RemoveParam(RoutingFieldsParamId);
}

} // namespace kxhelper
