#pragma once

// The binary command: the one message form between components, processes, servers and peers.
// A command type byte plus parameters, each a byte string under a one-byte id, kept in ascending
// id order. Byte form: type, parameter count, then per parameter its id, a u32 little-endian
// length and the bytes.
//
// A command is a value and is not synchronised. Copies share owned parameter buffers, which are
// never written once stored. Bytes added with AddParamNoCopy stay the caller's: they must live,
// unchanged, until the command has been serialized; they are not meant to be read back (the
// getters see no buffer for them).

#include "Core/Helper/BCommand/BCommandParam.h"
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Identifiers/ParticipantIdentifier.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace boost
{
namespace uuids
{
struct uuid;
}
} // namespace boost

namespace kxhelper
{

// Core/Helper/BCommand/AnyValue.h; include it to call AddParamAny or GetParamAny.
class AnyValue;
class TrackingInformation;

class BCommand
{
public:
  // The two constructors that take a 32-bit number are told apart by these wrappers:
  //   BCommand(type, BCommand::TargetSelector(2))  picks a predefined stream slot;
  //   BCommand(type, BCommand::StreamId(17))       addresses stream 17 through parameter 246.
  struct TargetSelector
  {
    explicit TargetSelector(uint32_t selector)
      : value(selector)
    {
    }
    uint32_t value;
  };
  struct StreamId
  {
    explicit StreamId(uint32_t id)
      : value(id)
    {
    }
    uint32_t value;
  };

  // Parameters sorted by id, each id at most once.
  using ParamEntry = std::pair<uint8_t, BCommandParam>;
  using ParamMap = std::vector<ParamEntry>;

  // Longest parameter AddParam and AddParamNoCopy accept.
  static constexpr uint64_t MaxParamLength = 0x7FFFFFFF;

  BCommand();
  explicit BCommand(uint8_t commandType);
  // An answer: parameter 254 = the class when it is not 0; with an answered command, parameter
  // 250 = its request id (parameter 255, 0 when it has none). Pass nullptr for no answer.
  BCommand(uint8_t commandType, uint8_t commandClass, const boost::shared_ptr<const BCommand>& answered);
  BCommand(uint8_t commandType, uint8_t commandClass, const BCommand& answered);
  // Class 4; the stream layer picks the stream by the selector.
  BCommand(uint8_t commandType, TargetSelector selector);
  // Class 4, addressed to the participant (target selector 1).
  BCommand(uint8_t commandType, const ParticipantIdentifier& participant);
  // Class 4, parameter 246 = the stream id.
  BCommand(uint8_t commandType, StreamId streamId);

  // Copies share owned buffers and copy borrowed bytes; the attached command is never copied.
  BCommand(const BCommand& other);
  BCommand& operator=(const BCommand& other);
  // Takes the parameters; the source is left with type 0 and none. Attached commands stay put.
  BCommand(BCommand&& other) noexcept;
  BCommand& operator=(BCommand&& other) noexcept;
  virtual ~BCommand();

  // Parameter storage. Every add replaces a parameter of the same id.
  bool HasParam(uint8_t id) const;
  // Shares the buffer; (0, empty) when absent; a borrowed parameter gives its length, no buffer.
  ByteArrayTuple GetParam(uint8_t id) const;
  // A copy of the owned bytes; (0, empty) when absent; borrowed as for GetParam.
  ByteArrayTuple GetParamCopy(uint8_t id) const;
  bool RemoveParam(uint8_t id);
  // Nothing for null bytes or length 0; throws kxstd::CException "parameter too long" above
  // MaxParamLength.
  void AddParam(uint8_t id, const void* bytes, uint64_t length);
  // As AddParam, but keeps the pointer: the caller keeps the bytes alive and unchanged.
  void AddParamNoCopy(uint8_t id, const void* bytes, uint64_t length);
  // Stores the tuple, sharing its buffer (or copying it when share is false). No checks: a
  // non-zero length without a buffer is a programming error that Serialize stops on.
  void AddParamByteArray(uint8_t id, const ByteArrayTuple& tuple, bool share = true);
  void AddParamByteArrayCopy(uint8_t id, const ByteArrayTuple& tuple);
  void AddParamSharedArray(uint8_t id, const boost::shared_array<unsigned char>& buffer, uint64_t length);
  void AddParamEmpty(uint8_t id);
  size_t GetParamCount() const { return m_Params.size(); }
  const ParamMap& GetParams() const { return m_Params; }

  // Typed scalars, little endian. Getters return (size, value): size is the stored length when
  // it is the expected one, else 0 with a zero value.
  void AddParamByte(uint8_t id, uint8_t value);
  std::pair<uint64_t, uint8_t> GetParamByte(uint8_t id) const;
  void AddParamBool(uint8_t id, bool value);
  // Any non-zero byte reads as true.
  std::pair<uint64_t, bool> GetParamBool(uint8_t id) const;
  void AddParamShort(uint8_t id, int16_t value);
  void AddParamUShort(uint8_t id, uint16_t value);
  std::pair<uint64_t, int16_t> GetParamShort(uint8_t id) const;
  void AddParamInt(uint8_t id, int32_t value);
  std::pair<uint64_t, int32_t> GetParamInt(uint8_t id) const;
  void AddParamUInt(uint8_t id, uint32_t value);
  std::pair<uint64_t, uint32_t> GetParamUInt(uint8_t id) const;
  void AddParamINT64(uint8_t id, int64_t value);
  std::pair<uint64_t, int64_t> GetParamINT64(uint8_t id) const;
  void AddParamUINT64(uint8_t id, uint64_t value);
  std::pair<uint64_t, uint64_t> GetParamUINT64(uint8_t id) const;
  void AddParamDouble(uint8_t id, double value);
  std::pair<uint64_t, double> GetParamDouble(uint8_t id) const;
  // The 16 bytes in storage order; the getter gives the nil uuid when not found. Callers
  // include boost/uuid/uuid.hpp.
  void AddParamGuid(uint8_t id, const boost::uuids::uuid& value);
  std::pair<uint64_t, boost::uuids::uuid> GetParamGuid(uint8_t id) const;

  // UTF-16LE with a two-byte NUL (an empty text is the two NUL bytes).
  void AddParamString(uint8_t id, const std::wstring& text);
  // (number of characters, text); (0, empty) when shorter than 2 bytes or not terminated (the
  // latter is logged).
  std::pair<uint64_t, std::wstring> GetParamString(uint8_t id) const;
  // The bytes without terminator; an empty text adds nothing.
  void AddParamUTF8(uint8_t id, const std::string& text);
  // As AddParamUTF8, but an empty text adds an empty parameter.
  void AddParamUTF8OrEmpty(uint8_t id, const std::string& text);
  // (length, bytes); (0, empty) when absent.
  std::pair<uint64_t, std::string> GetParamUTF8(uint8_t id) const;

  // 4 little-endian bytes per value, no count; an empty range adds nothing. The packed bytes are
  // always a new buffer, so the share flag makes no difference.
  template <typename Iterator>
  void AddParamUIntArray(uint8_t id, Iterator begin, Iterator end, bool share = true)
  {
    const std::vector<uint32_t> values(begin, end);
    AddParamUIntValues(id, values.data(), values.size(), share);
  }

  // Vectors: each element as its u32 little-endian length followed by its bytes, no count. An
  // empty vector adds nothing (an existing parameter of the id stays). Strings travel without
  // NUL; the packed bytes are always a new buffer, so the share flag makes no difference.
  void AddParamVectorOfInt(uint8_t id, const std::vector<int32_t>& values);
  void AddParamVectorOfUInt(uint8_t id, const std::vector<uint32_t>& values);
  void AddParamVectorOfINT64(uint8_t id, const std::vector<int64_t>& values);
  void AddParamVectorOfString(uint8_t id, const std::vector<std::wstring>& values);
  void AddParamVectorOfByteArray(uint8_t id, const std::vector<ByteArrayTuple>& values, bool share = true);
  // (bytes consumed, elements); (0, empty) for an absent parameter and for a malformed one,
  // which is logged. They never throw.
  std::pair<uint64_t, std::vector<int32_t>> GetParamVectorOfInt(uint8_t id) const;
  std::pair<uint64_t, std::vector<uint32_t>> GetParamVectorOfUInt(uint8_t id) const;
  std::pair<uint64_t, std::vector<int64_t>> GetParamVectorOfINT64(uint8_t id) const;
  std::pair<uint64_t, std::vector<std::wstring>> GetParamVectorOfString(uint8_t id) const;
  std::pair<uint64_t, std::vector<ByteArrayTuple>> GetParamVectorOfByteArray(uint8_t id) const;

  // The generic forms, for element types of the caller's own. Converter: element ->
  // ByteArrayTuple for adding, const ByteArrayTuple& -> element for reading. GetParamVector
  // throws kxstd::CException on malformed bytes, and passes a converter's exception on.
  template <typename Iterator, typename Converter>
  void AddParamVector(uint8_t id, Iterator begin, Iterator end, Converter converter)
  {
    if (begin == end)
      return;
    AddParamByteArray(id, ByteArrayHelper::VectorToByteArrayTuple(begin, end, converter));
  }
  template <typename Range, typename Converter>
  void AddParamVector(uint8_t id, const Range& elements, Converter converter)
  {
    AddParamVector(id, std::begin(elements), std::end(elements), converter);
  }
  template <typename Converter>
  auto GetParamVector(uint8_t id, Converter converter) const
  {
    return ByteArrayHelper::ByteArrayTupleToVector(GetParam(id), converter);
  }

  // A settings value as two parameters: the value under valueId, an 8-byte kind descriptor
  // under descriptorId. An undefined value adds nothing; an empty vector adds only the
  // descriptor.
  void AddParamAny(uint8_t valueId, const AnyValue& value, uint8_t descriptorId);
  // (size, value): (0, undefined) without a descriptor of 8 bytes or with no known kind. A
  // scalar of the wrong size reads as 0 with size 0; a vector gives its element count. Throws
  // kxstd::CException for a malformed vector or a vector descriptor of no known element kind.
  std::pair<uint64_t, AnyValue> GetParamAny(uint8_t valueId, uint8_t descriptorId) const;

  // A copy of the command in which every parameter of the other command with an id in the set
  // replaces or joins the copy's own, sharing its buffer (borrowed bytes are copied, as in any
  // copy of a command).
  static BCommand MergeParams(const BCommand& command, const BCommand& other, const std::set<uint8_t>& ids);

  // Header parameters and in-memory routing fields (the latter are never serialized).
  uint8_t GetCommandType() const { return m_CommandType; }
  // Parameter 254; 0 when absent or not 1 byte long.
  uint8_t GetCommandClass() const;
  void SetCommandClass(uint8_t commandClass);
  void SetParam246(uint32_t streamId);
  uint32_t GetParam246() const;
  void SetParam249(uint32_t mode);
  uint32_t GetParam249() const;
  bool HasParam249() const;
  void SetSenderParticipant(const ParticipantIdentifier& participant);
  ParticipantIdentifier GetSenderParticipant() const;
  void SetParticipantIdentifier(const ParticipantIdentifier& participant) { m_Destination = participant; }
  const ParticipantIdentifier& GetParticipantIdentifier() const { return m_Destination; }
  void SetTargetSelector(uint32_t selector) { m_TargetSelector = selector; }
  uint32_t GetTargetSelector() const { return m_TargetSelector; }
  void SetStreamFlags(uint16_t flags) { m_StreamFlags = flags; }
  uint16_t GetStreamFlags() const { return m_StreamFlags; }
  void SetStreamParameter(uint32_t parameter) { m_StreamParameter = parameter; }
  uint32_t GetStreamParameter() const { return m_StreamParameter; }
  void SetBucketId(uint32_t bucketId) { m_BucketId = bucketId; }
  std::optional<uint32_t> GetBucketId() const { return m_BucketId; }
  // Stores a new shared copy of the command.
  void SetAttachedCommand(const BCommand& command);
  boost::shared_ptr<BCommand> GetAttachedCommand() const { return m_AttachedCommand; }
  // Removes every parameter with id 238 or more except 254.
  void RemoveReservedParams();

  // The next request id of the process; never 0.
  static uint32_t GenerateRequestID();
  // "CC=<class> CT=<type>"; parameters are not printed.
  std::wstring ToString() const;
  // Type and parameters; routing fields and attached commands are not compared.
  bool operator==(const BCommand& other) const;
  bool operator!=(const BCommand& other) const { return !(*this == other); }

  // --- Tracking header (parameter 238); defined in Core/Helper/Tracking/BCommandTracking.cpp,
  // include Core/Helper/Tracking/TrackingInformation.h to call them.
  // Adds a header holding a child of the tracking information, unless the command has a header
  // already (logged; the first one stays) or the information is not valid.
  void AddBCommandHeaderWithNewTracking(const TrackingInformation& tracking);
  // The information in parameter 238; empty when it is absent or is no header.
  TrackingInformation GetTrackingInformation() const;
  // --- End of tracking header.

  // Serialization. The serializers refuse (kxstd::CException) a command that the byte form
  // cannot describe: all 256 parameter ids used ("too many parameters"), or a parameter of
  // 2^32 bytes or more ("parameter too long"). A parameter with a length but no bytes breaks
  // the slot invariant and stops the process.
  uint64_t GetSerializedSize() const;
  ByteArrayTuple Serialize() const;
  // Writes bytes [offset, offset + count) of the serialized form, stopping at its end.
  void SerializeRange(unsigned char* destination, uint64_t offset, uint64_t count) const;
  // Streams the form to a sink with Write(const unsigned char* bytes, uint64_t count, bool flag)
  // and Complete(): Write (flag false) for the type byte, the count byte, then per parameter its
  // id byte, its four length bytes and, when not empty, all its bytes; then returns Complete().
  template <typename Sink>
  auto SerializeTo(Sink& sink) const -> decltype(sink.Complete())
  {
    SerializeToWriter(&sink, [](void* target, const unsigned char* bytes, uint64_t count, bool flag) {
      static_cast<Sink*>(target)->Write(bytes, count, flag);
    });
    return sink.Complete();
  }

  // Parsing. Each first resets the command to type 0 without parameters (routing fields and
  // the attached command stay); parsed parameters own their bytes, so the input may be released
  // as soon as the call returns. A null pointer is allowed only with length 0.
  // Strict: exactly one command; throws kxstd::CException on malformed input; logs trailing
  // bytes that are not a little zero padding.
  void Deserialize(const unsigned char* bytes, uint64_t length);
  void DeserializeFromByteArray(const ByteArrayTuple& tuple);
  // One command from the front of the bytes: the bytes it occupies, or 0 (incomplete or
  // malformed, the two cannot be told apart). Never throws, never logs.
  uint32_t DeserializeIncremental(const unsigned char* bytes, uint64_t length);
  // True when the incremental parse consumes the whole tuple (an empty tuple included).
  bool TryDeserialize(const ByteArrayTuple& tuple);
  // True when the tuple holds exactly one whole command (an empty tuple holds none).
  bool DeserializeExact(const ByteArrayTuple& tuple);

  // The command when the bytes hold exactly one whole command, else an empty command.
  static BCommand FromByteArray(const ByteArrayTuple& tuple);
  // Strict parse; throws as Deserialize does.
  static BCommand FromByteArrayStrict(const ByteArrayTuple& tuple);
  // A new command when the bytes hold exactly one whole command, else an empty pointer.
  static boost::shared_ptr<BCommand> CreateFromByteArray(const ByteArrayTuple& tuple);
  // Exactly 8 (or 1) bytes, else kxstd::CException "BCommand::...(): buffer size does not fit".
  static int64_t DeserializeInteger64(const ByteArrayTuple& tuple);
  static bool DeserializeBool(const ByteArrayTuple& tuple);

private:
  using WriteFunction = void (*)(void* target, const unsigned char* bytes, uint64_t count, bool flag);

  const BCommandParam* FindParam(uint8_t id) const;
  // The owned bytes of a parameter of exactly the given length, else null.
  const unsigned char* OwnedBytes(uint8_t id, uint64_t length) const;
  void StoreParam(uint8_t id, BCommandParam&& param);
  void StoreCopy(uint8_t id, const void* bytes, uint64_t length);
  void AddParamUIntValues(uint8_t id, const uint32_t* values, size_t count, bool share);
  void CopyFrom(const BCommand& other);
  void Reset();
  // Refuses what the byte form cannot describe; stops on a broken slot (logging for Serialize).
  void CheckSerializable(bool logBrokenSlot) const;
  void SerializeToWriter(void* target, WriteFunction write) const;
  // Shared by both parsers: fills the command and returns an error code (0 = none) and the
  // position reached.
  int Parse(const unsigned char* bytes, uint64_t length, uint64_t& position);

  uint8_t m_CommandType = 0;
  ParamMap m_Params;
  ParticipantIdentifier m_Destination;
  uint32_t m_TargetSelector = 0;
  uint16_t m_StreamFlags = 0;
  uint32_t m_StreamParameter = 0;
  std::optional<uint32_t> m_BucketId;
  boost::shared_ptr<BCommand> m_AttachedCommand;
};

// A copy of the base to which every parameter of the source with an id in the set is added:
// borrowed ones borrowed, owned ones as deep copies, empty ones empty.
BCommand MergeSelectedParams(const BCommand& base, const BCommand& source, const std::set<uint8_t>& ids);

} // namespace kxhelper
