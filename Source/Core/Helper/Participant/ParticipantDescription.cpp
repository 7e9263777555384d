#include "Core/Helper/Participant/ParticipantDescription.h"

#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/Identifiers/ClampToTwo.h"
#include "Core/Helper/Std/CException.h"

namespace kxhelper
{

namespace ParticipantDescriptionDetail
{
// A malformed parameter reads as the row's default.
template <typename T, typename Reader>
T ReadOr(const BCommand& command, uint8_t id, T fallback, Reader reader)
{
  if (!command.HasParam(id))
    return fallback;
  try
  {
    return reader(command.GetParam(id));
  }
  catch (const kxstd::CException&)
  {
    return fallback;
  }
}

int32_t ReadInt32(const BCommand& command, uint8_t id)
{
  return ReadOr<int32_t>(command, id, 0, [](const ByteArrayTuple& t) { return DeserializeInteger<int32_t>(t); });
}
} // namespace ParticipantDescriptionDetail

ParticipantDescription::ParticipantDescription()
  : m_Command(DescriptionCommandType)
{
}

ParticipantDescription::ParticipantDescription(const std::vector<uint64_t>& values, const BCommand& command)
  : m_Values(values)
  , m_Command(command)
{
}

ParticipantIdentifier ParticipantDescription::GetIdentifier() const
{
  return ParticipantIdentifier::FromByteArray(m_Command.GetParam(ParamIdentifier));
}

void ParticipantDescription::SetIdentifier(const ParticipantIdentifier& identifier)
{
  m_Command.AddParamByteArray(ParamIdentifier, identifier.ToByteArray());
}

int32_t ParticipantDescription::GetRoleFlags() const
{
  return ParticipantDescriptionDetail::ReadInt32(m_Command, ParamRoleFlags);
}

void ParticipantDescription::SetRoleFlags(int32_t flags)
{
  m_Command.AddParamInt(ParamRoleFlags, flags);
}

std::wstring ParticipantDescription::GetDisplayName() const
{
  return ByteArrayHelper::ToWString(m_Command.GetParam(ParamDisplayName), true);
}

void ParticipantDescription::SetDisplayName(const std::wstring& name)
{
  m_Command.AddParamByteArray(ParamDisplayName, ByteArrayHelper::FromWString(name, true));
}

bool ParticipantDescription::GetFlag() const
{
  return ParticipantDescriptionDetail::ReadOr<bool>(m_Command, ParamFlag, false, &BCommand::DeserializeBool);
}

void ParticipantDescription::SetFlag(bool flag)
{
  m_Command.AddParamByteArray(ParamFlag, ByteArrayHelper::FromBool(flag));
}

int32_t ParticipantDescription::GetThreeValuedSetting() const
{
  if (!m_Command.HasParam(ParamThreeValuedSetting))
    return 0;
  return static_cast<int32_t>(
      ClampToTwo(static_cast<uint32_t>(ParticipantDescriptionDetail::ReadInt32(m_Command, ParamThreeValuedSetting))));
}

void ParticipantDescription::SetThreeValuedSetting(int32_t value)
{
  m_Command.AddParamInt(ParamThreeValuedSetting, value);
}

std::vector<uint64_t> ParticipantDescription::GetMasks() const
{
  return UnpackMasks(m_Command.GetParam(ParamMasks));
}

void ParticipantDescription::SetMasks(const std::vector<uint64_t>& masks)
{
  m_Command.AddParamByteArray(ParamMasks, PackMasks(masks));
}

int32_t ParticipantDescription::GetAccessValue() const
{
  return ParticipantDescriptionDetail::ReadInt32(m_Command, ParamAccessValue);
}

void ParticipantDescription::SetAccessValue(int32_t value)
{
  m_Command.AddParamInt(ParamAccessValue, value);
}

std::optional<int32_t> ParticipantDescription::GetOptionalNumber() const
{
  return ParticipantDescriptionDetail::ReadOr<std::optional<int32_t>>(
      m_Command, ParamOptionalNumber, std::nullopt,
      [](const ByteArrayTuple& t) { return std::optional<int32_t>(DeserializeInteger<int32_t>(t)); });
}

void ParticipantDescription::SetOptionalNumber(const std::optional<int32_t>& number)
{
  if (number)
    m_Command.AddParamInt(ParamOptionalNumber, *number);
  else
    m_Command.RemoveParam(ParamOptionalNumber);
}

std::string ParticipantDescription::GetNarrowText() const
{
  return ByteArrayHelper::ToUTF8String(m_Command.GetParam(ParamNarrowText));
}

void ParticipantDescription::SetNarrowText(const std::string& text)
{
  m_Command.AddParamByteArray(ParamNarrowText, ByteArrayHelper::FromUTF8String(text));
}

uint64_t ParticipantDescription::GetSupportedStreamCompressions() const
{
  return ParticipantDescriptionDetail::ReadOr<uint64_t>(
      m_Command, ParamSupportedStreamCompressions, 0,
      [](const ByteArrayTuple& t) { return static_cast<uint64_t>(BCommand::DeserializeInteger64(t)); });
}

void ParticipantDescription::SetSupportedStreamCompressions(uint64_t mask)
{
  m_Command.AddParamByteArray(ParamSupportedStreamCompressions, ByteArrayHelper::FromINT64(static_cast<int64_t>(mask)));
}

ByteArrayTuple ParticipantDescription::PackMasks(const std::vector<uint64_t>& masks)
{
  if (masks.empty())
    return ByteArrayTuple(0, boost::shared_array<unsigned char>());
  std::vector<unsigned char> bytes;
  bytes.reserve(masks.size() * 8);
  ByteWriter writer(bytes);
  for (uint64_t mask : masks)
    writer.Write(mask);
  return MakeByteArrayTuple(bytes);
}

std::vector<uint64_t> ParticipantDescription::UnpackMasks(const ByteArrayTuple& tuple)
{
  const auto [bytes, length] = ByteArrayHelper::Detail::Bytes(tuple);
  std::vector<uint64_t> masks;
  masks.reserve(static_cast<size_t>(length / 8));
  // Whole masks only: a shorter rest is ignored.
  ByteReader reader(bytes, length);
  for (uint64_t mask = 0; reader.Read(mask);)
    masks.push_back(mask);
  return masks;
}

} // namespace kxhelper
