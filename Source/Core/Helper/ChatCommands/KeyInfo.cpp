#include "Core/Helper/ChatCommands/KeyInfo.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Records/RecordConvention.h"
#include "Core/Helper/Std/CException.h"

namespace kxhelper
{
namespace ChatCommands
{

namespace KeyInfoDetail
{

constexpr int FormatError = 14;

} // namespace KeyInfoDetail

KeyInfo::KeyInfo(const ChatEndpoint& creatorEndpoint, const boost::optional<ByteArrayTuple>& creatorKey,
                 const ByteArrayTuple& encryptedKey, const std::wstring& keyRingId)
  : creatorEndpoint(creatorEndpoint)
  , creatorKey(creatorKey)
  , encryptedKey(encryptedKey)
  , keyRingId(keyRingId)
{
}

ByteArrayTuple KeyInfo::Serialize(const KeyInfo& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  RecordConvention::AddParamEndpoint(command, 1, record.creatorEndpoint);
  command.AddParamByteArray(2, record.encryptedKey);
  command.AddParamString(3, record.keyRingId);
  if (record.creatorKey)
    command.AddParamByteArray(4, *record.creatorKey);
  return command.Serialize();
}

KeyInfo KeyInfo::DeserializeKeyInfo(const ByteArrayTuple& bytes)
{
  BCommand command;
  try
  {
    command.DeserializeFromByteArray(bytes);
  }
  catch (const kxstd::CException& e)
  {
    throw kxencrypt::CryptoException(std::string("KeyInfo::DeserializeKeyInfo: Deserialization failed with:") +
                                         e.what(),
                                     KeyInfoDetail::FormatError);
  }

  KeyInfo keyInfo;
  if (!ChatEndpoint::FromUInt64(command.GetParamUINT64(1).second, keyInfo.creatorEndpoint))
    throw kxencrypt::CryptoException("KeyInfo::DeserializeKeyInfo: Deserialization failed (invalid creatorEndpoint).",
                                     KeyInfoDetail::FormatError);

  keyInfo.encryptedKey = command.GetParam(2);
  if (keyInfo.encryptedKey.get<0>() == 0)
    throw kxencrypt::CryptoException("KeyInfo::DeserializeKeyInfo: Deserialization failed (missing encryptedKey).",
                                     KeyInfoDetail::FormatError);

  keyInfo.keyRingId = command.HasParam(3) ? command.GetParamString(3).second : std::wstring(L"n.a.");
  if (command.HasParam(4))
    keyInfo.creatorKey = command.GetParam(4);
  return keyInfo;
}

} // namespace ChatCommands
} // namespace kxhelper
