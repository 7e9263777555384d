#include "Core/Helper/ChatCommands/HistoryEntryData.h"

#include "Core/Helper/Identifiers/Guid.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Records/RecordConvention.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/date_time/posix_time/time_formatters.hpp>
#include <boost/uuid/nil_generator.hpp>

#include <string>

namespace kxhelper
{
namespace ChatHistoryCommands
{

namespace HistoryEntryDataDetail
{

bool IsKnownMessageType(int32_t type)
{
  return type >= 1 && static_cast<uint32_t>(type) <= ChatCommands::ChatMessageTypeLastValue;
}

std::wstring MessageTypeText(const boost::optional<ChatCommands::ChatMessageType>& type)
{
  return type ? std::to_wstring(static_cast<int32_t>(*type)) : std::wstring(L"not set");
}

} // namespace HistoryEntryDataDetail

HistoryEntryData::HistoryEntryData()
  : MessageId(boost::uuids::nil_uuid())
{
}

ByteArrayTuple HistoryEntryData::Serialize(const HistoryEntryData& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  command.AddParamGuid(1, record.MessageId);
  command.AddParamByteArray(2, record.MessageData);
  RecordConvention::AddParamTime(command, 3, record.WrittenAt);
  if (!record.ReadAt.is_not_a_date_time())
    RecordConvention::AddParamTime(command, 4, record.ReadAt);
  RecordConvention::AddParamEndpoint(command, 5, record.Sender);
  if (record.DeliveryFailedReason != ChatCommands::ChatMessageDeliveryFailedReason::None)
    command.AddParamInt(6, static_cast<int32_t>(record.DeliveryFailedReason));
  if (record.MessageType)
    command.AddParamInt(7, static_cast<int32_t>(*record.MessageType));
  return command.Serialize();
}

HistoryEntryData HistoryEntryData::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<HistoryEntryData>(
      bytes, CommandClass, CommandType, L"HistoryEntryData::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, HistoryEntryData& entry) {
        bool valid = extractor.TryGetParamGuid(1, entry.MessageId) && extractor.TryGetParamPTime(3, entry.WrittenAt) &&
                     RecordConvention::TryGetParamEndpoint(extractor, 5, entry.Sender);
        extractor.TryGetParam(2, entry.MessageData);

        ByteArrayTuple present;
        if (extractor.TryGetParam(4, present))
          valid = extractor.TryGetParamPTime(4, entry.ReadAt) && valid;
        if (extractor.TryGetParam(6, present))
        {
          int32_t reason = 0;
          valid = extractor.TryGetParamInt(6, reason) && valid;
          entry.DeliveryFailedReason = static_cast<ChatCommands::ChatMessageDeliveryFailedReason>(reason);
        }
        if (extractor.TryGetParam(7, present))
        {
          int32_t type = 0;
          if (extractor.TryGetParamInt(7, type))
          {
            // Kept even when out of range, so that the "Invalid" line shows it.
            entry.MessageType = static_cast<ChatCommands::ChatMessageType>(static_cast<uint32_t>(type));
            valid = HistoryEntryDataDetail::IsKnownMessageType(type) && valid;
          }
          else
            valid = false;
        }
        return valid;
      },
      [](const HistoryEntryData& entry) {
        LogF(300,
             L"HistoryEntryData::Deserialize: Invalid HistoryEntryData: message id %1%, written at %2%, sender "
             L"endpoint %3%, length of messagedata %4%, messageType %5%",
             GuidToString(entry.MessageId, GuidFormatPlain), boost::posix_time::to_simple_wstring(entry.WrittenAt),
             entry.Sender.ToString(), entry.MessageData.get<0>(),
             HistoryEntryDataDetail::MessageTypeText(entry.MessageType));
      });
}

} // namespace ChatHistoryCommands
} // namespace kxhelper
