// Provider records and server answers arrive from the servers and from peers. The first byte picks
// a reader; the rest are the record's bytes (or the bytes of the answering command). Each reader
// must keep to its own failure convention: record readers return their default value, answer
// constructors throw std::logic_error, the key-fetch reader and the strict element parsers throw
// kxstd::CException; anything else escaping, or a broken invariant, aborts.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/BCommand/BCommandExtractor.h"
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/Meeting/ConnectToMeetingMessages.h"
#include "Core/Helper/ProviderRecords/AccessControlsData.h"
#include "Core/Helper/ProviderRecords/AccountInvitationData.h"
#include "Core/Helper/ProviderRecords/AccountPublicKeyDetails.h"
#include "Core/Helper/ProviderRecords/AccountStorageData.h"
#include "Core/Helper/ProviderRecords/FetchKeysResponse.h"
#include "Core/Helper/ProviderRecords/IdentifierConversion.h"
#include "Core/Helper/ProviderRecords/SynchronizePartnerListCommand.h"
#include "Core/Helper/Route/RequestRouteResponseData.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/SupportSession/InstantSupportData.h"
#include "Core/Helper/SupportSession/ResponseMessage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace ProviderRecordFuzzerDetail
{

using kxhelper::BCommand;
using kxhelper::ByteArrayTuple;

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

void PublicKeyDetails(const ByteArrayTuple& bytes)
{
  using kxhelper::BuddyProviderCommands::AccountPublicKeyDetails;
  const AccountPublicKeyDetails details = AccountPublicKeyDetails::Deserialize(bytes);
  if (details.GetStatus() == AccountPublicKeyDetails::KeyPresent)
    Check(details.GetPublicKey().get<0>() != 0);
  else
    Check(details.GetPublicKey().get<0>() == 0);
}

void Invitation(const ByteArrayTuple& bytes)
{
  using kxhelper::BuddyProviderCommands::AccountInvitationData;
  const AccountInvitationData data = AccountInvitationData::Deserialize(bytes);
  if (data.Text4.empty())
    Check(data.InvitationID == 0 && data.Value2 == 0 && data.Value3 == 0);
}

void HashTree(const ByteArrayTuple& bytes)
{
  using kxhelper::BuddyProviderCommands::SynchronizePartnerListCommand;
  const uint64_t length = bytes.get<0>();
  const auto nodes = SynchronizePartnerListCommand::NodesFromByteArray(bytes);
  Check(nodes.size() == length / 8);
  const ByteArrayTuple nodeBytes = SynchronizePartnerListCommand::NodesToByteArray(nodes);
  Check(nodeBytes.get<0>() == nodes.size() * 8);
  Check(nodeBytes.get<0>() == 0 ||
        std::memcmp(nodeBytes.get<1>().get(), bytes.get<1>().get(), nodeBytes.get<0>()) == 0);

  const auto leaves = SynchronizePartnerListCommand::LeavesFromByteArray(bytes);
  Check(leaves.size() == length / 12);
  const ByteArrayTuple leafBytes = SynchronizePartnerListCommand::LeavesToByteArray(leaves);
  Check(leafBytes.get<0>() == 0 ||
        std::memcmp(leafBytes.get<1>().get(), bytes.get<1>().get(), leafBytes.get<0>()) == 0);
}

void AccessControls(const ByteArrayTuple& bytes)
{
  const auto data = kxhelper::AccessControlsData::Deserialize(bytes);
  if (!data)
    return;
  Check(data->IsComplete());
  const auto again = kxhelper::AccessControlsData::Deserialize(kxhelper::AccessControlsData::Serialize(*data));
  Check(again && *again == *data);
}

void FetchKeys(const BCommand& command)
{
  try
  {
    const kxhelper::FetchKeysResponse response = kxhelper::FetchKeysResponse::Deserialize(command);
    Check(command.GetCommandType() == 8 && command.GetCommandClass() == 51 && command.HasParam(1));
    Check(response.GetFirstKey().get<0>() == command.GetParam(2).get<0>());
    Check(response.GetSecondKey().get<0>() == command.GetParam(3).get<0>());
  }
  catch (const kxstd::CException&)
  {
  }
}

void MeetingConnect(const BCommand& command)
{
  try
  {
    const kxhelper::ConnectToMeetingMessages::Response response(command);
    response.GetLegacyResultCode();
    response.ToString();
  }
  catch (const std::logic_error&)
  {
  }
}

void Route(const BCommand& command)
{
  try
  {
    const kxhelper::RequestRouteResponseData response(command);
    response.ToLegacyString();
    response.ToString();
  }
  catch (const std::logic_error&)
  {
  }
}

void InstantSupport(const ByteArrayTuple& bytes)
{
  try
  {
    const kxhelper::InstantSupportData data = kxhelper::InstantSupportData::FromByteArray(bytes);
    data.IsExpired();
    Check(data.GetChangeMask(data) == 0);
    Check(!(data != data));
    Check(data.GetChangeMask(kxhelper::InstantSupportData()) <= (uint64_t(1) << 35) - 1);
  }
  catch (const kxstd::CException&)
  {
  }
}

void SupportSession(const BCommand& command)
{
  kxhelper::ResponseMessage response;
  if (!response.Deserialize(command))
    return;
  response.GetLegacyResultCode();
  response.ToString();
  InstantSupport(response.InstantSupportData);
}

void StorageValue(const ByteArrayTuple& bytes)
{
  try
  {
    const kxhelper::AccountStorageData::Value value = kxhelper::AccountStorageData::ValueFromBytes(bytes);
    Check(value.Data1.get<0>() == 0 || value.Data1.get<1>());
    Check(value.Data2.get<0>() == 0 || value.Data2.get<1>());
  }
  catch (const kxstd::CException&)
  {
  }
}

void Uuid(const ByteArrayTuple& bytes)
{
  const boost::uuids::uuid id = kxhelper::ByteArrayToUuid(bytes);
  if (bytes.get<0>() >= 16)
    Check(std::memcmp(id.data, bytes.get<1>().get(), 16) == 0);
  else
    Check(id.is_nil());
  Check(kxhelper::ByteArrayToUuid(kxhelper::UuidToByteArray(id)) == id);
}

// Lists of records in one parameter of an outer command: the element readers keep to their
// conventions, the list decoder throws kxstd::CException on malformed framing.
void Lists(const BCommand& command)
{
  const kxhelper::BCommandExtractor extractor(command);
  try
  {
    std::vector<kxhelper::BuddyProviderCommands::AccountPublicKeyDetails> keys;
    extractor.TryGetParamVector(1, &kxhelper::BuddyProviderCommands::AccountPublicKeyDetails::Deserialize, keys);
  }
  catch (const kxstd::CException&)
  {
  }
  try
  {
    std::vector<kxhelper::BuddyProviderCommands::AccountInvitationData> invitations;
    extractor.TryGetParamVector(2, &kxhelper::BuddyProviderCommands::AccountInvitationData::Deserialize, invitations);
  }
  catch (const kxstd::CException&)
  {
  }
  try
  {
    ByteArrayHelper::ByteArrayTupleToVector(command.GetParam(200), &kxhelper::InstantSupportData::FromByteArray);
  }
  catch (const kxstd::CException&)
  {
  }
  try
  {
    ByteArrayHelper::ByteArrayTupleToVector(command.GetParam(3), &kxhelper::AccountStorageData::ValueFromBytes);
  }
  catch (const kxstd::CException&)
  {
  }
}

} // namespace ProviderRecordFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace ProviderRecordFuzzerDetail;
  if (size == 0)
    return 0;
  const uint8_t selector = data[0];
  const ByteArrayTuple bytes = kxhelper::MakeByteArrayTuple(data + 1, size - 1);
  // Answers reach their readers as commands the network layer has already cut out of the stream.
  const BCommand command = BCommand::FromByteArray(bytes);
  switch (selector % 12)
  {
  case 0:
    PublicKeyDetails(bytes);
    break;
  case 1:
    Invitation(bytes);
    break;
  case 2:
    HashTree(bytes);
    break;
  case 3:
    AccessControls(bytes);
    break;
  case 4:
    FetchKeys(command);
    break;
  case 5:
    MeetingConnect(command);
    break;
  case 6:
    Route(command);
    break;
  case 7:
    SupportSession(command);
    break;
  case 8:
    InstantSupport(bytes);
    break;
  case 9:
    StorageValue(bytes);
    break;
  case 10:
    Uuid(bytes);
    break;
  default:
    Lists(command);
    break;
  }
  return 0;
}
