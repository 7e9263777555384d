#include "Core/Helper/BCommand/BCommand.h"

#include "Core/Helper/BCommand/AnyValue.h"
#include "Core/Helper/BCommand/RequestIdCounter.h"
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Std/CException.h"

#include <boost/make_shared.hpp>
#include <boost/uuid/uuid.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kxhelper
{

namespace BCommandDetail
{

// Seeded once at start-up so that two processes are unlikely to hand out the same ids.
RequestIdCounter g_RequestIds(static_cast<uint32_t>(::getpid()) * 100000u);

enum ParseError
{
  ParseOk = 0,
  ParseNoCommandType,
  ParseNoParamCount,
  ParseNoParamType,
  ParseNoParamLen,
  ParseNoParamPtr,
  ParseRepeatedId,
};

const char* ParseErrorText(int error)
{
  switch (error)
  {
  case ParseNoCommandType:
    return "not enough data commandtype";
  case ParseNoParamCount:
    return "not enough data paramcount";
  case ParseNoParamType:
    return "not enough data paramtype";
  case ParseNoParamLen:
    return "not enough data paramLen";
  case ParseNoParamPtr:
    return "not enough data paramptr";
  case ParseRepeatedId:
    return "more than one parameter of the same type";
  default:
    return "";
  }
}

template <typename T>
void AddLE(BCommand& command, uint8_t id, T value)
{
  unsigned char bytes[sizeof(T)];
  LittleEndian::Write(bytes, value);
  command.AddParam(id, bytes, sizeof(T));
}

// The one walk of the byte form: hands each piece to put(bytes, count) in wire order (the type
// byte, the count byte, then per parameter its id byte, its four length bytes and, when not
// empty, its bytes) and stops early when put answers false. Measuring, serializing, serializing
// a window and streaming to a sink are this walk with different puts.
template <typename Put>
void WalkByteForm(uint8_t type, const BCommand::ParamMap& params, Put&& put)
{
  const unsigned char head[2] = {type, static_cast<unsigned char>(params.size())};
  if (!put(head, 1) || !put(head + 1, 1))
    return;
  for (const BCommand::ParamEntry& entry : params)
  {
    const BCommandParam& param = entry.second;
    unsigned char length[4];
    LittleEndian::WriteU32(length, static_cast<uint32_t>(param.len));
    if (!put(&entry.first, 1) || !put(length, 4))
      return;
    if (param.len != 0 && !put(param.Bytes(), param.len))
      return;
  }
}

// The slot's bytes widened one byte to one character, for the trailing-bytes log lines.
std::wstring Widen(const unsigned char* bytes, uint64_t length)
{
  return std::wstring(bytes, bytes + length);
}

// Copies the part of the serialized form that falls into the window [skip, skip + left).
struct RangeWriter
{
  unsigned char* destination;
  uint64_t skip;
  uint64_t left;

  // False once the window is full.
  bool operator()(const unsigned char* bytes, uint64_t count)
  {
    if (skip >= count)
    {
      skip -= count;
      return left > 0;
    }
    bytes += skip;
    count -= skip;
    skip = 0;
    const uint64_t n = std::min(count, left);
    std::memcpy(destination, bytes, static_cast<size_t>(n));
    destination += n;
    left -= n;
    return left > 0;
  }
};

// Decodes a vector parameter for the named getters: a malformed parameter is logged and reads
// as (0, empty).
template <typename Converter>
auto DecodeVectorLogged(const BCommand& command, uint8_t id, const wchar_t* logText, Converter converter)
    -> decltype(command.GetParamVector(id, converter))
{
  try
  {
    return command.GetParamVector(id, converter);
  }
  catch (const kxstd::CException& e)
  {
    LogF(400, logText, static_cast<unsigned int>(id), command.ToString(), e.what());
    return {};
  }
}

ByteArrayTuple SameTuple(const ByteArrayTuple& tuple)
{
  return tuple;
}

ByteArrayTuple WStringWithoutNul(const std::wstring& text)
{
  return ByteArrayHelper::FromWString(text, false);
}

std::wstring WStringFromTuple(const ByteArrayTuple& tuple)
{
  return ByteArrayHelper::ToWString(tuple, false);
}

int32_t IntFromTuple(const ByteArrayTuple& tuple)
{
  return DeserializeInteger<int32_t>(tuple);
}

uint32_t UIntFromTuple(const ByteArrayTuple& tuple)
{
  return DeserializeInteger<uint32_t>(tuple);
}

// The descriptor of a settings value: its kind flags in the high half of a u64.
uint64_t AnyDescriptor(uint32_t flags)
{
  return uint64_t(flags) << 32;
}

// Adds the vector only when it has elements, like the vector accessors.
void AddPackedINT64(BCommand& command, uint8_t id, const std::vector<int64_t>& values)
{
  if (values.empty())
    return;
  ByteArrayTuple bytes = MakeByteArrayTuple(uint64_t(values.size()) * 8);
  unsigned char* out = bytes.get<1>().get();
  for (size_t i = 0; i < values.size(); ++i)
    LittleEndian::Write(out + 8 * i, values[i]);
  command.AddParamByteArray(id, bytes);
}

// Every whole 8 bytes give one element; a shorter rest is ignored.
std::vector<int64_t> ReadPackedINT64(const ByteArrayTuple& tuple)
{
  const auto [bytes, length] = ByteArrayHelper::Detail::Bytes(tuple);
  std::vector<int64_t> values(static_cast<size_t>(length / 8));
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = LittleEndian::Read<int64_t>(bytes + 8 * i);
  return values;
}

// Writes the value parameter of one settings value and returns its kind flags.
struct AnyValueWriter : boost::static_visitor<uint32_t>
{
  BCommand& command;
  uint8_t id;

  AnyValueWriter(BCommand& target, uint8_t valueId)
    : command(target)
    , id(valueId)
  {
  }

  uint32_t operator()(EVariantUndefined) const { return 0; }
  uint32_t operator()(int32_t value) const
  {
    command.AddParamInt(id, value);
    return AnyValue::F_Int;
  }
  uint32_t operator()(const std::wstring& value) const
  {
    command.AddParamString(id, value);
    return AnyValue::F_String;
  }
  uint32_t operator()(bool value) const
  {
    command.AddParamBool(id, value);
    return AnyValue::F_Bool;
  }
  uint32_t operator()(const ByteArrayTuple& value) const
  {
    command.AddParamByteArray(id, value);
    return AnyValue::F_ByteArray;
  }
  uint32_t operator()(const std::vector<int32_t>& values) const
  {
    command.AddParamVectorOfInt(id, values);
    return AnyValue::F_Vector | AnyValue::F_Int;
  }
  uint32_t operator()(const std::vector<std::wstring>& values) const
  {
    command.AddParamVectorOfString(id, values);
    return AnyValue::F_Vector | AnyValue::F_String;
  }
  uint32_t operator()(const std::vector<bool>& values) const
  {
    command.AddParamVector(id, values, [](bool value) { return ByteArrayHelper::FromBool(value); });
    return AnyValue::F_Vector | AnyValue::F_Bool;
  }
  uint32_t operator()(int64_t value) const
  {
    command.AddParamINT64(id, value);
    return AnyValue::F_Int64;
  }
  uint32_t operator()(const std::vector<ByteArrayTuple>& values) const
  {
    command.AddParamVectorOfByteArray(id, values);
    return AnyValue::F_Vector | AnyValue::F_ByteArray;
  }
  uint32_t operator()(const std::vector<int64_t>& values) const
  {
    AddPackedINT64(command, id, values);
    return AnyValue::F_Vector | AnyValue::F_Int64;
  }
  uint32_t operator()(double value) const
  {
    command.AddParamDouble(id, value);
    return AnyValue::F_Double;
  }
};

template <typename Element>
std::pair<uint64_t, AnyValue> AnyVector(std::vector<Element>&& values)
{
  const uint64_t count = values.size();
  return std::pair<uint64_t, AnyValue>(count, AnyValue(std::move(values)));
}

} // namespace BCommandDetail

BCommand::BCommand() = default;

BCommand::BCommand(uint8_t commandType)
  : m_CommandType(commandType)
{
}

BCommand::BCommand(uint8_t commandType, uint8_t commandClass, const boost::shared_ptr<const BCommand>& answered)
  : m_CommandType(commandType)
{
  if (commandClass != 0)
    AddParamByte(254, commandClass);
  if (answered)
    AddParamUInt(250, answered->GetParamUInt(255).second);
}

BCommand::BCommand(uint8_t commandType, uint8_t commandClass, const BCommand& answered)
  : m_CommandType(commandType)
{
  if (commandClass != 0)
    AddParamByte(254, commandClass);
  AddParamUInt(250, answered.GetParamUInt(255).second);
}

BCommand::BCommand(uint8_t commandType, TargetSelector selector)
  : m_CommandType(commandType)
{
  AddParamByte(254, 4);
  m_TargetSelector = selector.value;
}

BCommand::BCommand(uint8_t commandType, const ParticipantIdentifier& participant)
  : m_CommandType(commandType)
{
  AddParamByte(254, 4);
  m_TargetSelector = 1;
  m_Destination = participant;
}

BCommand::BCommand(uint8_t commandType, StreamId streamId)
  : m_CommandType(commandType)
{
  AddParamByte(254, 4);
  AddParamUInt(246, streamId.value);
}

BCommand::BCommand(const BCommand& other)
{
  CopyFrom(other);
}

BCommand& BCommand::operator=(const BCommand& other)
{
  if (this != &other)
  {
    m_Params.clear();
    CopyFrom(other);
  }
  return *this;
}

BCommand::BCommand(BCommand&& other) noexcept
  : m_CommandType(other.m_CommandType)
  , m_Params(std::move(other.m_Params))
  , m_Destination(other.m_Destination)
  , m_TargetSelector(other.m_TargetSelector)
  , m_StreamFlags(other.m_StreamFlags)
  , m_StreamParameter(other.m_StreamParameter)
  , m_BucketId(other.m_BucketId)
{
  other.m_CommandType = 0;
  other.m_Params.clear();
}

BCommand& BCommand::operator=(BCommand&& other) noexcept
{
  if (this != &other)
  {
    m_Params = std::move(other.m_Params);
    other.m_Params.clear();
    m_CommandType = other.m_CommandType;
    other.m_CommandType = 0;
    m_Destination = other.m_Destination;
    m_TargetSelector = other.m_TargetSelector;
    m_StreamFlags = other.m_StreamFlags;
    m_StreamParameter = other.m_StreamParameter;
    m_BucketId = other.m_BucketId;
  }
  return *this;
}

BCommand::~BCommand() = default;

void BCommand::CopyFrom(const BCommand& other)
{
  m_CommandType = other.m_CommandType;
  m_Params.reserve(other.m_Params.size());
  for (const ParamEntry& entry : other.m_Params)
  {
    BCommandParam slot;
    slot.len = entry.second.len;
    if (entry.second.external)
      slot.data = CopyToSharedByteBuffer(entry.second.external, entry.second.len);
    else
      slot.data = entry.second.data;
    m_Params.emplace_back(entry.first, std::move(slot));
  }
  m_Destination = other.m_Destination;
  m_TargetSelector = other.m_TargetSelector;
  m_StreamFlags = other.m_StreamFlags;
  m_StreamParameter = other.m_StreamParameter;
  m_BucketId = other.m_BucketId;
}

const BCommandParam* BCommand::FindParam(uint8_t id) const
{
  const auto it = std::lower_bound(m_Params.begin(), m_Params.end(), id,
                                   [](const ParamEntry& entry, uint8_t key) { return entry.first < key; });
  return (it != m_Params.end() && it->first == id) ? &it->second : nullptr;
}

const unsigned char* BCommand::OwnedBytes(uint8_t id, uint64_t length) const
{
  const BCommandParam* param = FindParam(id);
  return (param && param->len == length) ? param->data.get() : nullptr;
}

void BCommand::StoreParam(uint8_t id, BCommandParam&& param)
{
  // Parsed and built commands mostly arrive in ascending order: append without a search.
  if (m_Params.empty() || m_Params.back().first < id)
  {
    m_Params.emplace_back(id, std::move(param));
    return;
  }
  const auto it = std::lower_bound(m_Params.begin(), m_Params.end(), id,
                                   [](const ParamEntry& entry, uint8_t key) { return entry.first < key; });
  if (it != m_Params.end() && it->first == id)
    it->second = std::move(param);
  else
    m_Params.emplace(it, id, std::move(param));
}

void BCommand::StoreCopy(uint8_t id, const void* bytes, uint64_t length)
{
  BCommandParam param;
  param.len = length;
  param.data = CopyToSharedByteBuffer(bytes, length);
  StoreParam(id, std::move(param));
}

bool BCommand::HasParam(uint8_t id) const
{
  return FindParam(id) != nullptr;
}

ByteArrayTuple BCommand::GetParam(uint8_t id) const
{
  const BCommandParam* param = FindParam(id);
  if (!param)
    return ByteArrayTuple(0, boost::shared_array<unsigned char>());
  return ByteArrayTuple(param->len, param->data);
}

ByteArrayTuple BCommand::GetParamCopy(uint8_t id) const
{
  const BCommandParam* param = FindParam(id);
  if (!param)
    return ByteArrayTuple(0, boost::shared_array<unsigned char>());
  if (!param->data)
    return ByteArrayTuple(param->len, boost::shared_array<unsigned char>());
  return MakeByteArrayTuple(param->data.get(), param->len);
}

bool BCommand::RemoveParam(uint8_t id)
{
  const auto it = std::lower_bound(m_Params.begin(), m_Params.end(), id,
                                   [](const ParamEntry& entry, uint8_t key) { return entry.first < key; });
  if (it == m_Params.end() || it->first != id)
    return false;
  m_Params.erase(it);
  return true;
}

void BCommand::AddParam(uint8_t id, const void* bytes, uint64_t length)
{
  if (!bytes || length == 0)
    return;
  if (length > MaxParamLength)
    throw kxstd::CException("parameter too long");
  StoreCopy(id, bytes, length);
}

void BCommand::AddParamNoCopy(uint8_t id, const void* bytes, uint64_t length)
{
  if (!bytes || length == 0)
    return;
  if (length > MaxParamLength)
    throw kxstd::CException("parameter too long");
  BCommandParam param;
  param.len = length;
  param.external = static_cast<const unsigned char*>(bytes);
  StoreParam(id, std::move(param));
}

void BCommand::AddParamByteArray(uint8_t id, const ByteArrayTuple& tuple, bool share)
{
  if (!share)
  {
    AddParamByteArrayCopy(id, tuple);
    return;
  }
  BCommandParam param;
  param.len = tuple.get<0>();
  if (param.len != 0)
    param.data = tuple.get<1>();
  StoreParam(id, std::move(param));
}

void BCommand::AddParamByteArrayCopy(uint8_t id, const ByteArrayTuple& tuple)
{
  if (tuple.get<0>() == 0 || !tuple.get<1>())
  {
    AddParamByteArray(id, tuple, true);
    return;
  }
  StoreCopy(id, tuple.get<1>().get(), tuple.get<0>());
}

void BCommand::AddParamSharedArray(uint8_t id, const boost::shared_array<unsigned char>& buffer, uint64_t length)
{
  AddParamByteArray(id, ByteArrayTuple(length, buffer), true);
}

void BCommand::AddParamEmpty(uint8_t id)
{
  StoreParam(id, BCommandParam());
}

void BCommand::AddParamByte(uint8_t id, uint8_t value)
{
  AddParam(id, &value, 1);
}

std::pair<uint64_t, uint8_t> BCommand::GetParamByte(uint8_t id) const
{
  const unsigned char* bytes = OwnedBytes(id, 1);
  return bytes ? std::make_pair(uint64_t(1), bytes[0]) : std::make_pair(uint64_t(0), uint8_t(0));
}

void BCommand::AddParamBool(uint8_t id, bool value)
{
  AddParamByte(id, value ? 1 : 0);
}

std::pair<uint64_t, bool> BCommand::GetParamBool(uint8_t id) const
{
  const unsigned char* bytes = OwnedBytes(id, 1);
  return bytes ? std::make_pair(uint64_t(1), bytes[0] != 0) : std::make_pair(uint64_t(0), false);
}

void BCommand::AddParamShort(uint8_t id, int16_t value)
{
  BCommandDetail::AddLE(*this, id, value);
}

void BCommand::AddParamUShort(uint8_t id, uint16_t value)
{
  BCommandDetail::AddLE(*this, id, value);
}

std::pair<uint64_t, int16_t> BCommand::GetParamShort(uint8_t id) const
{
  const unsigned char* bytes = OwnedBytes(id, 2);
  return bytes ? std::make_pair(uint64_t(2), LittleEndian::Read<int16_t>(bytes))
               : std::make_pair(uint64_t(0), int16_t(0));
}

void BCommand::AddParamInt(uint8_t id, int32_t value)
{
  BCommandDetail::AddLE(*this, id, value);
}

std::pair<uint64_t, int32_t> BCommand::GetParamInt(uint8_t id) const
{
  const unsigned char* bytes = OwnedBytes(id, 4);
  return bytes ? std::make_pair(uint64_t(4), LittleEndian::Read<int32_t>(bytes))
               : std::make_pair(uint64_t(0), int32_t(0));
}

void BCommand::AddParamUInt(uint8_t id, uint32_t value)
{
  BCommandDetail::AddLE(*this, id, value);
}

std::pair<uint64_t, uint32_t> BCommand::GetParamUInt(uint8_t id) const
{
  const unsigned char* bytes = OwnedBytes(id, 4);
  return bytes ? std::make_pair(uint64_t(4), LittleEndian::ReadU32(bytes)) : std::make_pair(uint64_t(0), uint32_t(0));
}

void BCommand::AddParamINT64(uint8_t id, int64_t value)
{
  BCommandDetail::AddLE(*this, id, value);
}

std::pair<uint64_t, int64_t> BCommand::GetParamINT64(uint8_t id) const
{
  const unsigned char* bytes = OwnedBytes(id, 8);
  return bytes ? std::make_pair(uint64_t(8), LittleEndian::Read<int64_t>(bytes))
               : std::make_pair(uint64_t(0), int64_t(0));
}

void BCommand::AddParamUINT64(uint8_t id, uint64_t value)
{
  BCommandDetail::AddLE(*this, id, value);
}

std::pair<uint64_t, uint64_t> BCommand::GetParamUINT64(uint8_t id) const
{
  const unsigned char* bytes = OwnedBytes(id, 8);
  return bytes ? std::make_pair(uint64_t(8), LittleEndian::ReadU64(bytes)) : std::make_pair(uint64_t(0), uint64_t(0));
}

void BCommand::AddParamDouble(uint8_t id, double value)
{
  static_assert(sizeof(double) == 8, "IEEE-754 binary64 expected");
  uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  BCommandDetail::AddLE(*this, id, bits);
}

std::pair<uint64_t, double> BCommand::GetParamDouble(uint8_t id) const
{
  const unsigned char* bytes = OwnedBytes(id, 8);
  if (!bytes)
    return std::make_pair(uint64_t(0), 0.0);
  const uint64_t bits = LittleEndian::ReadU64(bytes);
  double value = 0;
  std::memcpy(&value, &bits, 8);
  return std::make_pair(uint64_t(8), value);
}

void BCommand::AddParamGuid(uint8_t id, const boost::uuids::uuid& value)
{
  AddParam(id, value.data, sizeof(value.data));
}

std::pair<uint64_t, boost::uuids::uuid> BCommand::GetParamGuid(uint8_t id) const
{
  boost::uuids::uuid value{};
  const unsigned char* bytes = OwnedBytes(id, 16);
  if (!bytes)
    return std::make_pair(uint64_t(0), value);
  std::memcpy(value.data, bytes, 16);
  return std::make_pair(uint64_t(16), value);
}

void BCommand::AddParamString(uint8_t id, const std::wstring& text)
{
  const ByteArrayTuple bytes = ByteArrayHelper::FromWString(text, true);
  if (bytes.get<0>() > MaxParamLength)
    throw kxstd::CException("parameter too long");
  AddParamByteArray(id, bytes);
}

std::pair<uint64_t, std::wstring> BCommand::GetParamString(uint8_t id) const
{
  const BCommandParam* param = FindParam(id);
  if (!param || param->len < 2 || !param->data)
    return std::make_pair(uint64_t(0), std::wstring());
  const unsigned char* bytes = param->data.get();
  if (bytes[param->len - 1] != 0 || bytes[param->len - 2] != 0)
  {
    LogF(400, L"BCommand::GetParamString(): string not null-terminated, BCmd: %1%, Param: %2%", ToString(),
         static_cast<unsigned int>(id));
    return std::make_pair(uint64_t(0), std::wstring());
  }
  std::wstring text = ByteArrayHelper::ToWString(bytes, param->len - 2, false);
  const uint64_t size = text.size();
  return std::make_pair(size, std::move(text));
}

void BCommand::AddParamUTF8(uint8_t id, const std::string& text)
{
  AddParam(id, text.data(), text.size());
}

void BCommand::AddParamUTF8OrEmpty(uint8_t id, const std::string& text)
{
  if (text.empty())
    AddParamEmpty(id);
  else
    AddParam(id, text.data(), text.size());
}

std::pair<uint64_t, std::string> BCommand::GetParamUTF8(uint8_t id) const
{
  const BCommandParam* param = FindParam(id);
  if (!param || !param->data)
    return std::make_pair(uint64_t(0), std::string());
  return std::make_pair(param->len,
                        std::string(reinterpret_cast<const char*>(param->data.get()), static_cast<size_t>(param->len)));
}

void BCommand::AddParamUIntValues(uint8_t id, const uint32_t* values, size_t count, bool share)
{
  if (count == 0)
    return;
  ByteArrayTuple bytes = MakeByteArrayTuple(uint64_t(count) * 4);
  for (size_t i = 0; i < count; ++i)
    LittleEndian::WriteU32(bytes.get<1>().get() + 4 * i, values[i]);
  AddParamByteArray(id, bytes, true);
}

void BCommand::AddParamVectorOfInt(uint8_t id, const std::vector<int32_t>& values)
{
  AddParamVector(id, values, ByteArrayHelper::FromInt);
}

void BCommand::AddParamVectorOfUInt(uint8_t id, const std::vector<uint32_t>& values)
{
  AddParamVector(id, values, ByteArrayHelper::FromUInt);
}

void BCommand::AddParamVectorOfINT64(uint8_t id, const std::vector<int64_t>& values)
{
  AddParamVector(id, values, ByteArrayHelper::FromINT64);
}

void BCommand::AddParamVectorOfString(uint8_t id, const std::vector<std::wstring>& values)
{
  AddParamVector(id, values, BCommandDetail::WStringWithoutNul);
}

void BCommand::AddParamVectorOfByteArray(uint8_t id, const std::vector<ByteArrayTuple>& values, bool /*share*/)
{
  AddParamVector(id, values, BCommandDetail::SameTuple);
}

std::pair<uint64_t, std::vector<int32_t>> BCommand::GetParamVectorOfInt(uint8_t id) const
{
  return BCommandDetail::DecodeVectorLogged(
      *this, id, L"BCommand::GetParamVectorOfInt(): Caught exception for paramid %1%, bcmd %2%: %3%",
      BCommandDetail::IntFromTuple);
}

std::pair<uint64_t, std::vector<uint32_t>> BCommand::GetParamVectorOfUInt(uint8_t id) const
{
  return BCommandDetail::DecodeVectorLogged(
      *this, id, L"BCommand::GetParamVectorOfUInt(): Caught exception for paramid %1%, bcmd %2%: %3%",
      BCommandDetail::UIntFromTuple);
}

std::pair<uint64_t, std::vector<int64_t>> BCommand::GetParamVectorOfINT64(uint8_t id) const
{
  return BCommandDetail::DecodeVectorLogged(
      *this, id, L"BCommand::GetParamVectorOfINT64(): Caught exception for paramid %1%, bcmd %2%: %3%",
      BCommand::DeserializeInteger64);
}

std::pair<uint64_t, std::vector<std::wstring>> BCommand::GetParamVectorOfString(uint8_t id) const
{
  return BCommandDetail::DecodeVectorLogged(
      *this, id, L"BCommand::GetParamVectorOfString(): Caught exception for paramid %1%, bcmd %2%: %3%",
      BCommandDetail::WStringFromTuple);
}

std::pair<uint64_t, std::vector<ByteArrayTuple>> BCommand::GetParamVectorOfByteArray(uint8_t id) const
{
  return BCommandDetail::DecodeVectorLogged(
      *this, id, L"BCommand::GetParamVectorOfByteArray(): Caught exception for paramid %1%, bcmd %2%: %3%",
      BCommandDetail::SameTuple);
}

void BCommand::AddParamAny(uint8_t valueId, const AnyValue& value, uint8_t descriptorId)
{
  if (value.IsUndefined())
    return;
  const uint32_t flags = boost::apply_visitor(BCommandDetail::AnyValueWriter(*this, valueId), value);
  AddParamUINT64(descriptorId, BCommandDetail::AnyDescriptor(flags));
}

std::pair<uint64_t, AnyValue> BCommand::GetParamAny(uint8_t valueId, uint8_t descriptorId) const
{
  using Result = std::pair<uint64_t, AnyValue>;
  const auto descriptor = GetParamUINT64(descriptorId);
  if (descriptor.first != 8)
    return Result(0, AnyValue());
  const uint32_t flags = static_cast<uint32_t>(descriptor.second >> 32);

  // Vector decoding errors reach the caller: the settings readers log them with their context.
  if (flags & AnyValue::F_Vector)
  {
    if (flags & AnyValue::F_Int)
      return BCommandDetail::AnyVector(GetParamVector(valueId, BCommandDetail::IntFromTuple).second);
    if (flags & AnyValue::F_Bool)
      return BCommandDetail::AnyVector(GetParamVector(valueId, BCommand::DeserializeBool).second);
    if (flags & AnyValue::F_String)
      return BCommandDetail::AnyVector(GetParamVector(valueId, BCommandDetail::WStringFromTuple).second);
    if (flags & AnyValue::F_ByteArray)
      return BCommandDetail::AnyVector(GetParamVector(valueId, BCommandDetail::SameTuple).second);
    if (flags & AnyValue::F_Int64)
      return BCommandDetail::AnyVector(BCommandDetail::ReadPackedINT64(GetParam(valueId)));
    throw kxstd::CException("AddParamAny F_Vector unknown type");
  }
  if (flags & AnyValue::F_Int)
  {
    const auto value = GetParamUInt(valueId);
    return Result(value.first, AnyValue(static_cast<int32_t>(value.second)));
  }
  if (flags & AnyValue::F_String)
  {
    auto value = GetParamString(valueId);
    return Result(value.first, AnyValue(std::move(value.second)));
  }
  if (flags & AnyValue::F_Bool)
  {
    const auto value = GetParamBool(valueId);
    return Result(value.first, AnyValue(value.second));
  }
  if (flags & AnyValue::F_Int64)
  {
    const auto value = GetParamINT64(valueId);
    return Result(value.first, AnyValue(value.second));
  }
  if (flags & AnyValue::F_ByteArray)
  {
    const ByteArrayTuple value = GetParam(valueId);
    return Result(value.get<0>(), AnyValue(value));
  }
  if (flags & AnyValue::F_Double)
  {
    const auto value = GetParamDouble(valueId);
    return Result(value.first, AnyValue(value.second));
  }
  return Result(0, AnyValue());
}

BCommand BCommand::MergeParams(const BCommand& command, const BCommand& other, const std::set<uint8_t>& ids)
{
  BCommand merged(command);
  for (const ParamEntry& entry : other.m_Params)
  {
    if (ids.count(entry.first) == 0)
      continue;
    const BCommandParam& param = entry.second;
    BCommandParam slot;
    slot.len = param.len;
    if (param.len != 0)
      slot.data = param.external ? CopyToSharedByteBuffer(param.external, param.len) : param.data;
    merged.StoreParam(entry.first, std::move(slot));
  }
  return merged;
}

uint8_t BCommand::GetCommandClass() const
{
  return GetParamByte(254).second;
}

void BCommand::SetCommandClass(uint8_t commandClass)
{
  AddParamByte(254, commandClass);
}

void BCommand::SetParam246(uint32_t streamId)
{
  AddParamUInt(246, streamId);
}

uint32_t BCommand::GetParam246() const
{
  return GetParamUInt(246).second;
}

void BCommand::SetParam249(uint32_t mode)
{
  AddParamUInt(249, mode);
}

uint32_t BCommand::GetParam249() const
{
  return GetParamUInt(249).second;
}

bool BCommand::HasParam249() const
{
  const auto value = GetParamUInt(249);
  return value.first != 0 && value.second != 0;
}

void BCommand::SetSenderParticipant(const ParticipantIdentifier& participant)
{
  AddParamByteArray(248, participant.ToByteArray());
}

ParticipantIdentifier BCommand::GetSenderParticipant() const
{
  return ParticipantIdentifier::FromByteArray(GetParam(248));
}

void BCommand::SetAttachedCommand(const BCommand& command)
{
  m_AttachedCommand = boost::make_shared<BCommand>(command);
}

void BCommand::RemoveReservedParams()
{
  m_Params.erase(std::remove_if(m_Params.begin(), m_Params.end(),
                                [](const ParamEntry& entry) { return entry.first >= 238 && entry.first != 254; }),
                 m_Params.end());
}

uint32_t BCommand::GenerateRequestID()
{
  return BCommandDetail::g_RequestIds.Next();
}

std::wstring BCommand::ToString() const
{
  return L"CC=" + std::to_wstring(GetCommandClass()) + L" CT=" + std::to_wstring(m_CommandType);
}

bool BCommand::operator==(const BCommand& other) const
{
  if (m_CommandType != other.m_CommandType || m_Params.size() != other.m_Params.size())
    return false;
  for (size_t i = 0; i < m_Params.size(); ++i)
  {
    const ParamEntry& a = m_Params[i];
    const ParamEntry& b = other.m_Params[i];
    if (a.first != b.first || a.second.len != b.second.len)
      return false;
    if (a.second.len == 0)
      continue;
    const unsigned char* bytesA = a.second.Bytes();
    const unsigned char* bytesB = b.second.Bytes();
    if (!bytesA || !bytesB || std::memcmp(bytesA, bytesB, static_cast<size_t>(a.second.len)) != 0)
      return false;
  }
  return true;
}

uint64_t BCommand::GetSerializedSize() const
{
  uint64_t size = 0;
  BCommandDetail::WalkByteForm(m_CommandType, m_Params, [&size](const unsigned char*, uint64_t count) {
    size += count;
    return true;
  });
  return size;
}

void BCommand::CheckSerializable(bool logBrokenSlot) const
{
  // The count byte cannot say 256: such a command would parse back as a different one.
  if (m_Params.size() > 255)
    throw kxstd::CException("too many parameters");
  for (const ParamEntry& entry : m_Params)
  {
    const BCommandParam& param = entry.second;
    if (param.len != 0 && !param.Bytes())
    {
      if (logBrokenSlot)
        LogF(400,
             L"CRASH in BCommand::Serialize: inbuf = NULL with param.len = %1%, paramID = %2%, m_CommandType = %3%",
             param.len, static_cast<unsigned int>(entry.first), static_cast<unsigned int>(m_CommandType));
      std::abort();
    }
    // The length field holds 32 bits; a longer slot would be written truncated.
    if (param.len > std::numeric_limits<uint32_t>::max())
      throw kxstd::CException("parameter too long");
  }
}

ByteArrayTuple BCommand::Serialize() const
{
  CheckSerializable(true);
  ByteArrayTuple result = MakeByteArrayTuple(GetSerializedSize());
  unsigned char* out = result.get<1>().get();
  BCommandDetail::WalkByteForm(m_CommandType, m_Params, [&out](const unsigned char* bytes, uint64_t count) {
    std::memcpy(out, bytes, static_cast<size_t>(count));
    out += count;
    return true;
  });
  return result;
}

void BCommand::SerializeRange(unsigned char* destination, uint64_t offset, uint64_t count) const
{
  // Routed commands serialize through here chunk by chunk: a broken slot is logged as Serialize logs it.
  CheckSerializable(true);
  if (count == 0)
    return;
  BCommandDetail::WalkByteForm(m_CommandType, m_Params, BCommandDetail::RangeWriter{destination, offset, count});
}

void BCommand::SerializeToWriter(void* target, WriteFunction write) const
{
  CheckSerializable(false);
  BCommandDetail::WalkByteForm(m_CommandType, m_Params, [target, write](const unsigned char* bytes, uint64_t count) {
    write(target, bytes, count, false);
    return true;
  });
}

void BCommand::Reset()
{
  m_CommandType = 0;
  m_Params.clear();
}

int BCommand::Parse(const unsigned char* bytes, uint64_t length, uint64_t& position)
{
  Reset();
  position = 0;
  if (length != 0 && !bytes)
    std::abort(); // contract violation: a length without bytes
  if (length < 1)
    return BCommandDetail::ParseNoCommandType;
  m_CommandType = bytes[0];
  if (length == 1)
    return BCommandDetail::ParseNoParamCount;
  const unsigned count = bytes[1];

  // First pass: walk the headers without copying. Every read is checked against the length.
  struct Slot
  {
    uint8_t id;
    uint32_t len;
    uint64_t offset;
  };
  Slot slots[255];
  unsigned stored = 0;
  uint64_t seen[4] = {0, 0, 0, 0};
  int error = BCommandDetail::ParseOk;
  ByteReader reader(bytes, length);
  reader.Skip(2);
  for (unsigned i = 0; i < count; ++i)
  {
    uint8_t id = 0;
    if (!reader.Read(id))
    {
      error = BCommandDetail::ParseNoParamType;
      break;
    }
    uint32_t len = 0;
    if (!reader.Read(len))
    {
      error = BCommandDetail::ParseNoParamLen;
      break;
    }
    const uint64_t offset = reader.GetPosition();
    if (!reader.Skip(len))
    {
      error = BCommandDetail::ParseNoParamPtr;
      break;
    }
    if (seen[id >> 6] & (uint64_t(1) << (id & 63)))
    {
      error = BCommandDetail::ParseRepeatedId;
      break;
    }
    seen[id >> 6] |= uint64_t(1) << (id & 63);
    slots[stored++] = Slot{id, len, offset};
  }
  position = reader.GetPosition();

  // Second pass: one owned copy of the stored parameters' bytes, shared by their slots.
  uint64_t first = 0;
  uint64_t end = 0;
  for (unsigned i = 0; i < stored; ++i)
  {
    if (slots[i].len == 0)
      continue;
    if (end == 0)
      first = slots[i].offset;
    end = slots[i].offset + slots[i].len;
  }
  boost::shared_array<unsigned char> buffer;
  uint64_t begin = 0;
  if (end != 0)
  {
    // The copy starts a few bytes early when that keeps the source's 16-byte alignment in the
    // new buffer: a large payload then copies at memcpy speed instead of with misaligned stores.
    const uint64_t misalignment = (reinterpret_cast<uintptr_t>(bytes) + first) % 16;
    begin = first >= misalignment ? first - misalignment : 0;
    buffer = CopyToSharedByteBuffer(bytes + begin, end - begin);
  }
  m_Params.reserve(stored);
  for (unsigned i = 0; i < stored; ++i)
  {
    BCommandParam param;
    param.len = slots[i].len;
    if (param.len)
      param.data = boost::shared_array<unsigned char>(buffer, buffer.get() + (slots[i].offset - begin));
    StoreParam(slots[i].id, std::move(param));
  }
  return error;
}

void BCommand::Deserialize(const unsigned char* bytes, uint64_t length)
{
  uint64_t position = 0;
  const int error = Parse(bytes, length, position);
  if (error != BCommandDetail::ParseOk)
    throw kxstd::CException(BCommandDetail::ParseErrorText(error));

  // A little zero padding after the command is normal; anything else is worth a log line.
  const uint64_t trailing = length - position;
  if (trailing == 0 || GetLogLevel() > 400)
    return;
  const unsigned char* rest = bytes + position;
  const uint64_t checked = std::min<uint64_t>(trailing, 16);
  if (std::any_of(rest, rest + checked, [](unsigned char b) { return b != 0; }))
    Log(L"BCommand::Deserialize: Not all bytes left are NULL. Dump: " + BCommandDetail::Widen(rest, trailing), 400);
  if (trailing >= 16)
    Log(L"BCommand::Deserialize: Too many bytes left " + std::to_wstring(trailing) + L" Dump: " +
            BCommandDetail::Widen(rest, trailing),
        400);
}

void BCommand::DeserializeFromByteArray(const ByteArrayTuple& tuple)
{
  Deserialize(tuple.get<1>().get(), tuple.get<0>());
}

uint32_t BCommand::DeserializeIncremental(const unsigned char* bytes, uint64_t length)
{
  uint64_t position = 0;
  if (Parse(bytes, length, position) != BCommandDetail::ParseOk)
    return 0;
  // The result cannot report a command of 4 GiB or more; such a command counts as unparsed.
  if (position > std::numeric_limits<uint32_t>::max())
    return 0;
  return static_cast<uint32_t>(position);
}

bool BCommand::TryDeserialize(const ByteArrayTuple& tuple)
{
  return DeserializeIncremental(tuple.get<1>().get(), tuple.get<0>()) == tuple.get<0>();
}

bool BCommand::DeserializeExact(const ByteArrayTuple& tuple)
{
  // Unlike TryDeserialize, no bytes are no command.
  const bool whole = TryDeserialize(tuple);
  return whole && tuple.get<0>() != 0;
}

BCommand BCommand::FromByteArray(const ByteArrayTuple& tuple)
{
  BCommand command;
  if (!command.TryDeserialize(tuple))
    return BCommand();
  return command;
}

BCommand BCommand::FromByteArrayStrict(const ByteArrayTuple& tuple)
{
  BCommand command;
  command.DeserializeFromByteArray(tuple);
  return command;
}

boost::shared_ptr<BCommand> BCommand::CreateFromByteArray(const ByteArrayTuple& tuple)
{
  boost::shared_ptr<BCommand> command = boost::make_shared<BCommand>();
  if (!command->TryDeserialize(tuple))
    return boost::shared_ptr<BCommand>();
  return command;
}

int64_t BCommand::DeserializeInteger64(const ByteArrayTuple& tuple)
{
  const auto [bytes, length] = ByteArrayHelper::Detail::Bytes(tuple);
  if (length != 8)
    throw kxstd::CException("BCommand::DeserializeInteger64(): buffer size does not fit");
  return LittleEndian::Read<int64_t>(bytes);
}

bool BCommand::DeserializeBool(const ByteArrayTuple& tuple)
{
  const auto [bytes, length] = ByteArrayHelper::Detail::Bytes(tuple);
  if (length != 1)
    throw kxstd::CException("BCommand::DeserializeBool(): buffer size does not fit");
  return bytes[0] != 0;
}

BCommand MergeSelectedParams(const BCommand& base, const BCommand& source, const std::set<uint8_t>& ids)
{
  BCommand merged(base);
  for (const BCommand::ParamEntry& entry : source.GetParams())
  {
    if (ids.count(entry.first) == 0)
      continue;
    const BCommandParam& param = entry.second;
    if (param.len == 0)
      merged.AddParamEmpty(entry.first);
    else if (param.external)
      merged.AddParamNoCopy(entry.first, param.external, param.len);
    else if (param.data)
      merged.AddParam(entry.first, param.data.get(), param.len);
  }
  return merged;
}

} // namespace kxhelper
