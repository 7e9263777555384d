#include "Core/Helper/ProviderRecords/AccessControlsData.h"

#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/Records/RecordConvention.h"

namespace kxhelper
{

AccessControlsData::AccessControlsData()
{
  m_Fields.fill(NotSet);
}

bool AccessControlsData::IsComplete() const
{
  for (uint32_t value : m_Fields)
  {
    if (value == NotSet)
      return false;
  }
  return true;
}

ByteArrayTuple AccessControlsData::Serialize(const AccessControlsData& data)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  for (size_t i = 0; i < FieldCount; ++i)
    command.AddParamUInt(static_cast<uint8_t>(i + 1), data.m_Fields[i]);
  return command.Serialize();
}

std::optional<AccessControlsData> AccessControlsData::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<std::optional<AccessControlsData>>(
      bytes, CommandClass, CommandType, L"AccessControlsData::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, std::optional<AccessControlsData>& record) {
        AccessControlsData data;
        for (size_t i = 0; i < FieldCount; ++i)
        {
          if (!extractor.TryGetParamUInt(static_cast<uint8_t>(i + 1), data.m_Fields[i]))
            return false;
        }
        if (!data.IsComplete())
          return false;
        record = data;
        return true;
      },
      [](const std::optional<AccessControlsData>&) {
        if (GetLogLevel() <= 300)
          Log(L"AccessControlsData::Deserialize: Invalid AccessControlsData", 300);
      });
}

} // namespace kxhelper
