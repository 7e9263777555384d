// Chat and chat-history records arrive from the chat providers, nested inside provider commands.
// The first byte picks a record reader, the rest are the record bytes. Checks that no reader
// reads past its input or throws outside its convention (the convention readers never throw, the
// key-information readers throw only kxencrypt::CryptoException), that a record read as valid
// satisfies its own rules, and that records the client also writes read back the same.
// Nesting is fixed by the record formats (a room holds member records, a read list holds id
// records, a package holds a KeyInfo); nothing recurses.
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ChatCommands/AccountContext.h"
#include "Core/Helper/ChatCommands/ChatHistoryMessageData.h"
#include "Core/Helper/ChatCommands/ChatMessageData.h"
#include "Core/Helper/ChatCommands/ChatMessageDeliveryFailedData.h"
#include "Core/Helper/ChatCommands/ChatMessageWasReadByMyselfData.h"
#include "Core/Helper/ChatCommands/ChatMessageWasReadData.h"
#include "Core/Helper/ChatCommands/ChatMessagesWereReadByMyselfData.h"
#include "Core/Helper/ChatCommands/ChatRoomData.h"
#include "Core/Helper/ChatCommands/ChatRoomMemberData.h"
#include "Core/Helper/ChatCommands/ChatRoomModificationData.h"
#include "Core/Helper/ChatCommands/HistoryEntryData.h"
#include "Core/Helper/ChatCommands/KeyInfo.h"
#include "Core/Helper/ChatCommands/KeyInfoPackage.h"
#include "Core/Helper/ChatCommands/KeyInfoVerifier.h"
#include "Core/Helper/ChatCommands/LeavingMemberInfo.h"
#include "Core/Helper/ChatCommands/SharedHistoryRoomKey.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ChatRecordFuzzerDetail
{

using kxhelper::ByteArrayTuple;
using namespace kxhelper::ChatCommands;
using namespace kxhelper::ChatHistoryCommands;

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

bool SameBytes(const ByteArrayTuple& a, const ByteArrayTuple& b)
{
  if (a.get<0>() != b.get<0>())
    return false;
  return a.get<0>() == 0 || std::memcmp(a.get<1>().get(), b.get<1>().get(), a.get<0>()) == 0;
}

// Writing a record read as valid and reading it back gives the same bytes again.
template <typename Record>
void CheckRewrite(const Record& record)
{
  const ByteArrayTuple written = Record::Serialize(record);
  Check(SameBytes(Record::Serialize(Record::Deserialize(written)), written));
}

void RoomRecords(uint8_t selector, const ByteArrayTuple& bytes)
{
  switch (selector)
  {
  case 0:
  {
    const ChatRoomMemberData member = ChatRoomMemberData::Deserialize(bytes);
    Check(member.Endpoint.IsValid() || (member.Endpoint == ChatEndpoint() && !member.IsMyself));
    break;
  }
  case 1:
  {
    const ChatRoomData room = ChatRoomData::Deserialize(bytes);
    Check(room.IsValid() || (room.Members.empty() && room.RoomId == ChatRoomId()));
    ChatRoomMemberData myself;
    Check(room.GetMyselfMember(myself) == room.IsValid());
    break;
  }
  case 2:
    ChatRoomModificationData::Deserialize(bytes).IsValid();
    break;
  case 3:
  {
    const LeavingMemberInfo info = LeavingMemberInfo::Deserialize(bytes);
    if (info.IsValid())
      CheckRewrite(info);
    else
      Check(info.RoomId == ChatRoomId() && info.Endpoint == ChatEndpoint());
    break;
  }
  default:
  {
    const AccountContext context = AccountContext::Deserialize(bytes);
    Check(context.IsValid() || (context.AccountId == 0 && context.AccountSessionId == 0));
    break;
  }
  }
}

void MessageRecords(uint8_t selector, const ByteArrayTuple& bytes)
{
  switch (selector)
  {
  case 5:
  {
    const ChatMessageData message = ChatMessageData::Deserialize(bytes);
    Check(message.IsValid() || (message.MessageId.is_nil() && message.Content.get<0>() == 0));
    break;
  }
  case 6:
  {
    const ChatMessageWasReadData marker = ChatMessageWasReadData::Deserialize(bytes);
    Check(marker.IsValid() || marker.MessageId.is_nil());
    break;
  }
  case 7:
  {
    const ChatMessageDeliveryFailedData failure = ChatMessageDeliveryFailedData::Deserialize(bytes);
    Check(failure.IsValid() || failure.MessageId.is_nil());
    break;
  }
  case 8:
  {
    const ChatMessageWasReadByMyselfData record = ChatMessageWasReadByMyselfData::Deserialize(bytes);
    if (record.IsValid())
      CheckRewrite(record);
    break;
  }
  default:
  {
    const ChatMessagesWereReadByMyselfData record = ChatMessagesWereReadByMyselfData::Deserialize(bytes);
    if (record.IsValid())
      CheckRewrite(record);
    else
      Check(record.MessageIds.empty() && record.ReadAt.is_not_a_date_time());
    break;
  }
  }
}

void HistoryRecords(uint8_t selector, const ByteArrayTuple& bytes)
{
  switch (selector)
  {
  case 10:
  {
    const HistoryEntryData entry = HistoryEntryData::Deserialize(bytes);
    if (!entry.MessageId.is_nil())
    {
      Check(entry.Sender.IsValid());
      CheckRewrite(entry);
    }
    break;
  }
  case 11:
  {
    const ChatHistoryMessageData message = ChatHistoryMessageData::Deserialize(bytes);
    if (message.Content.get<0>() != 0)
      CheckRewrite(message);
    break;
  }
  default:
  {
    const SharedHistoryRoomKey key = SharedHistoryRoomKey::Deserialize(bytes);
    Check(key.IsValid() || (key.KeyData.get<0>() == 0 && key.KeyNumber == 0));
    break;
  }
  }
}

void KeyRecords(uint8_t selector, const ByteArrayTuple& bytes)
{
  try
  {
    if (selector == 13)
    {
      const KeyInfo keyInfo = KeyInfo::DeserializeKeyInfo(bytes);
      Check(keyInfo.creatorEndpoint.IsValid() && keyInfo.encryptedKey.get<0>() != 0);
      const ByteArrayTuple written = KeyInfo::Serialize(keyInfo);
      Check(SameBytes(KeyInfo::Serialize(KeyInfo::DeserializeKeyInfo(written)), written));
    }
    else if (selector == 14)
    {
      const KeyInfoPackage package = KeyInfoPackage::DeserializeKeyInfoPackage(bytes);
      Check(package.receiverEndpoint.IsValid() && package.keyInfoData.get<0>() != 0 && package.signature.get<0>() != 0);
      const ByteArrayTuple written = KeyInfoPackage::Serialize(package);
      Check(SameBytes(KeyInfoPackage::Serialize(KeyInfoPackage::DeserializeKeyInfoPackage(written)), written));
    }
    else
    {
      // Every account is trusted with the key "K"; a signature verifies when it is that key.
      const ByteArrayTuple trustedKey = kxhelper::MakeByteArrayTuple("K", 1);
      const KeyInfoVerifier verifier(
          [&trustedKey](const ChatEndpoint& creator) {
            return creator.IsAccount() ? boost::optional<ByteArrayTuple>(trustedKey) : boost::none;
          },
          [](const ByteArrayTuple& key, const ByteArrayTuple&, const ByteArrayTuple& signature) {
            return SameBytes(key, signature);
          });
      const KeyInfo keyInfo = verifier.ReadVerifiedKeyInfo(bytes);
      Check(keyInfo.creatorEndpoint.IsAccount() && keyInfo.creatorKey && SameBytes(*keyInfo.creatorKey, trustedKey));
    }
  }
  catch (const kxencrypt::CryptoException&)
  {
  }
}

} // namespace ChatRecordFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace ChatRecordFuzzerDetail;
  if (size == 0)
    return 0;
  const uint8_t selector = data[0] % 16;
  // The record bytes in a buffer of their own, so that reading past them is caught.
  const ByteArrayTuple bytes = kxhelper::MakeByteArrayTuple(data + 1, size - 1);
  if (selector < 5)
    RoomRecords(selector, bytes);
  else if (selector < 10)
    MessageRecords(selector, bytes);
  else if (selector < 13)
    HistoryRecords(selector, bytes);
  else
    KeyRecords(selector, bytes);
  return 0;
}
