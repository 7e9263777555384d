#include "Core/Helper/Settings/SettingsIPCContainer.h"

#include "Core/Helper/BCommand/AnyValue.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <boost/uuid/nil_generator.hpp>

#include <exception>
#include <vector>

namespace kxhelper
{

namespace SettingsIPCContainerDetail
{

constexpr uint8_t EntryCommandType = 1;
constexpr uint8_t ValueParam = 2;
constexpr uint8_t DescriptorParam = 5;

class ParseError : public std::exception
{
public:
  explicit ParseError(const char* text)
    : m_Text(text)
  {
  }
  const char* what() const noexcept override { return m_Text; }

private:
  const char* m_Text;
};

} // namespace SettingsIPCContainerDetail

using SettingsIPCContainerDetail::ParseError;

SettingsIPCContainer::SettingsIPCContainer()
  : domainId(boost::uuids::nil_uuid())
{
}

bool SettingsIPCContainer::IsEmpty() const
{
  return values.empty();
}

BCommand SettingsIPCContainer::ToBCommand() const
{
  BCommand command(1);
  command.AddParamGuid(1, domainId);
  command.AddParamInt(2, priority);
  command.AddParamUTF8(3, kxstd::WStringToUtf8(name));
  std::vector<ByteArrayTuple> entries;
  for (const auto& value : values)
  {
    BCommand entry(SettingsIPCContainerDetail::EntryCommandType);
    entry.AddParamString(1, value.first);
    entry.AddParamAny(SettingsIPCContainerDetail::ValueParam,
                      AnyValue(static_cast<const AnyValueVariant&>(value.second.first)),
                      SettingsIPCContainerDetail::DescriptorParam);
    entry.AddParamBool(4, value.second.second);
    entries.push_back(entry.Serialize());
  }
  command.AddParamVectorOfByteArray(4, entries);
  if (versionId)
    command.AddParamGuid(5, *versionId);
  return command;
}

ByteArrayTuple SettingsIPCContainer::Serialize() const
{
  return ToBCommand().Serialize();
}

SettingsIPCContainer SettingsIPCContainer::FromByteArray(const ByteArrayTuple& bytes)
{
  BCommand command;
  if (!command.DeserializeExact(bytes))
  {
    kxhelper::LogF(300, L"SettingsIPCContainer::FromByteArray(): no whole command in %1% bytes", bytes.get<0>());
    return SettingsIPCContainer();
  }
  return FromBCommand(command);
}

SettingsIPCContainer SettingsIPCContainer::FromBCommand(const BCommand& command)
{
  SettingsIPCContainer container;
  try
  {
    const auto domainId = command.GetParamGuid(1);
    if (domainId.first != 16)
      throw ParseError("domain identifier is not 16 bytes");
    container.domainId = domainId.second;
    container.priority = command.GetParamInt(2).second;
    container.name = kxstd::Utf8ToWString(command.GetParamUTF8(3).second);
    if (command.HasParam(5))
    {
      const auto versionId = command.GetParamGuid(5);
      if (versionId.first != 16)
        throw ParseError("version identifier is not 16 bytes");
      container.versionId = versionId.second;
    }
    const ByteArrayTuple entryBytes = command.GetParam(4);
    const auto entries = command.GetParamVectorOfByteArray(4);
    if (entryBytes.get<0>() != 0 && entries.first != entryBytes.get<0>())
      throw ParseError("malformed entry list");
    for (const ByteArrayTuple& bytes : entries.second)
    {
      BCommand entry;
      if (!entry.DeserializeExact(bytes))
        throw ParseError("entry is no whole command");
      const auto key = entry.GetParamString(1);
      if (!entry.HasParam(1) || key.second.empty())
        throw ParseError("entry without key");
      const auto value =
          entry.GetParamAny(SettingsIPCContainerDetail::ValueParam, SettingsIPCContainerDetail::DescriptorParam);
      container.values[key.second] = std::make_pair(SettingVariant(static_cast<const AnyValueVariant&>(value.second)),
                                                    entry.GetParamBool(4).second);
    }
  }
  catch (const std::exception& exception)
  {
    kxhelper::LogF(300, L"SettingsIPCContainer::FromBCommand(): parse failed: %1%",
                   kxstd::Utf8ToWString(exception.what()));
    return SettingsIPCContainer();
  }
  return container;
}

} // namespace kxhelper
