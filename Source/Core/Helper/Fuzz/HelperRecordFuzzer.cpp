// Participant descriptions, permission alterations, remote-settings acknowledgements, statistics
// identity lists and statistics parameters arrive from peers and servers; meeting identifiers are
// typed or come in links. The first byte picks the reader, the rest is its input. Every reader
// must stay inside its input, keep to its failure convention and give values that read back.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Meeting/MeetingIdentifier.h"
#include "Core/Helper/Participant/CParticipant.h"
#include "Core/Helper/Participant/CSparseArray.h"
#include "Core/Helper/Participant/ParticipantDescription.h"
#include "Core/Helper/Participant/ParticipantPermissionSet.h"
#include "Core/Helper/RemoteSettings/RemoteSettingsHelper.h"
#include "Core/Helper/Statistics/StatisticsEvent.h"
#include "Core/Helper/Statistics/StatisticsKeyTable.h"
#include "Core/Helper/Std/CException.h"

#include <boost/system/error_code.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace HelperRecordFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

kxhelper::BCommand Command(const kxhelper::ByteArrayTuple& bytes)
{
  kxhelper::BCommand command;
  command.DeserializeIncremental(bytes.get<1>().get(), bytes.get<0>());
  return command;
}

void ParticipantDescriptions(const kxhelper::ByteArrayTuple& bytes)
{
  const kxhelper::BCommand command = Command(bytes);
  const kxhelper::ParticipantDescription description({}, command);
  const auto identifier = description.GetIdentifier();
  Check(identifier == kxhelper::ParticipantIdentifier::FromByteArray(command.GetParam(1)));
  const int32_t threeValued = description.GetThreeValuedSetting();
  Check(threeValued >= 0 && threeValued <= 2);
  const auto masks = description.GetMasks();
  Check(masks.size() == command.GetParam(105).get<0>() / 8);
  kxhelper::ParticipantDescription copy = description;
  copy.SetMasks(masks);
  Check(copy.GetMasks() == masks);
  description.GetRoleFlags();
  description.GetDisplayName();
  description.GetFlag();
  description.GetAccessValue();
  description.GetOptionalNumber();
  description.GetNarrowText();
  description.GetSupportedStreamCompressions();

  // As a participant, and as an update of one: identifier and roles never change by an update.
  kxhelper::CParticipant participant(command);
  participant.HasRole(0x7FFFFFFF);
  for (size_t index = 0; index < masks.size() + 2; ++index)
    participant.HasMaskBits(index, 1);
  participant.IsAccessValueCompatible(0x40);
  kxhelper::CParticipant existing(kxhelper::ParticipantIdentifier(1u, 1));
  existing.Update(description);
  Check(existing.GetIdentifier() == kxhelper::ParticipantIdentifier(1u, 1));
  Check(existing.GetRoleFlags() == 0);
  Check(existing.GetDisplayName() == description.GetDisplayName() || !command.HasParam(101));
}

void PermissionAlterations(const kxhelper::ByteArrayTuple& bytes)
{
  const kxhelper::PermissionAlterations alterations(bytes);
  const kxhelper::ByteArrayTuple serialized = alterations.Serialize();
  Check(serialized.get<0>() <= bytes.get<0>());
  Check(kxhelper::PermissionAlterations(serialized) == alterations);

  // Alterations computed between two sets turn the old one into the new one.
  kxhelper::ParticipantPermissionSet oldSet;
  kxhelper::ParticipantPermissionSet newSet;
  for (const auto& [permission, value] : alterations.GetValues())
  {
    if (value != kxhelper::PermissionAlteration_Remove)
      newSet.Set(permission, static_cast<uint8_t>(value));
    if (permission % 2 == 0)
      oldSet.Set(permission, 1);
  }
  const auto computed = kxhelper::ComputePermissionAlterations(newSet, oldSet);
  Check(kxhelper::ApplyPermissionAlterations(oldSet, computed) == newSet);
  kxhelper::ApplyPermissionAlterations(oldSet, alterations);
}

void RemoteSettingsAcknowledgements(const kxhelper::ByteArrayTuple& bytes)
{
  int calls = 0;
  boost::system::error_code result;
  kxhelper::BCommand payload;
  const auto callback = [&](const boost::system::error_code& error, const kxhelper::BCommand& received) {
    ++calls;
    result = error;
    payload = received;
  };
  const kxhelper::BCommand response = Command(bytes);
  kxhelper::RemoteSettingsHelper::AckWrapper(callback, boost::system::error_code(), response);
  Check(calls == 1);
  // A payload comes only out of an acknowledgement, parsed from its parameter 3.
  if (payload != kxhelper::BCommand())
    Check(response.GetCommandType() == 1 && response.GetCommandClass() == 23 &&
          payload == kxhelper::BCommand::FromByteArray(response.GetParam(3)));

  // The same bytes as the payload of an acknowledgement: accepted exactly when they hold one
  // whole command.
  kxhelper::BCommand ack = kxhelper::RemoteSettingsHelper::CreateAckCommand(0, L"", kxhelper::BCommand());
  ack.AddParamByteArray(3, bytes);
  kxhelper::RemoteSettingsHelper::AckWrapper(callback, boost::system::error_code(), ack);
  Check(calls == 2);
  kxhelper::BCommand whole;
  const bool parses = bytes.get<0>() != 0 && whole.DeserializeExact(bytes);
  Check(!result == parses);
  if (parses)
    Check(payload == whole);
}

void StatisticsIdentities(const kxhelper::ByteArrayTuple& bytes)
{
  try
  {
    const kxhelper::StatisticsEvent event = kxhelper::StatisticsEventFromByteArray(bytes);
    Check(event.GetId() < kxhelper::GetStatisticsEventCount());
    Check(event.GetProperties().size() == 4);
  }
  catch (const kxstd::CException&)
  {
    // A malformed packed list.
  }
}

void StatisticsParameters(const uint8_t* data, size_t size)
{
  if (size == 0)
    return;
  const kxhelper::ByteArrayTuple value = kxhelper::MakeByteArrayTuple(data + 1, size - 1);
  const bool valid = kxhelper::StatisticsKeyTable::IsValidParameter(data[0], value);
  const auto* entry = kxhelper::StatisticsKeyTable::Find(data[0]);
  Check(entry || !valid);
  if (valid && entry->kind == kxhelper::StatisticsKeyKind_ByteArray)
    Check(size > 1);
}

void MeetingIdentifiers(const kxhelper::ByteArrayTuple& bytes)
{
  const std::wstring text = ByteArrayHelper::ToWString(bytes, false);
  const kxhelper::MeetingIdentifier identifier(text);
  kxhelper::MeetingIdentifier::IsMeetingIdentifierText(text);
  if (identifier.IsNewMeeting())
    return;
  Check(identifier.GetValue() >= 0);
  Check(kxhelper::MeetingIdentifier(identifier.ToString()).GetValue() == identifier.GetValue());
  Check(kxhelper::MeetingIdentifier(identifier.ToCompactString()).GetValue() == identifier.GetValue());
  if (identifier.IsValid())
    Check(kxhelper::MeetingIdentifier::IsMeetingIdentifierText(identifier.ToString()));
}

} // namespace HelperRecordFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace HelperRecordFuzzerDetail;
  if (size == 0)
    return 0;
  const kxhelper::ByteArrayTuple rest = kxhelper::MakeByteArrayTuple(data + 1, size - 1);
  switch (data[0] % 6)
  {
  case 0:
    ParticipantDescriptions(rest);
    break;
  case 1:
    PermissionAlterations(rest);
    break;
  case 2:
    RemoteSettingsAcknowledgements(rest);
    break;
  case 3:
    StatisticsIdentities(rest);
    break;
  case 4:
    StatisticsParameters(data + 1, size - 1);
    break;
  default:
    MeetingIdentifiers(rest);
    break;
  }
  return 0;
}
