#include "Core/Helper/ChatCommands/KeyInfoPackage.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Records/RecordConvention.h"
#include "Core/Helper/Std/CException.h"

namespace kxhelper
{
namespace ChatCommands
{

namespace KeyInfoPackageDetail
{

constexpr int FormatError = 14;

[[noreturn]] void Fail(const char* reason)
{
  throw kxencrypt::CryptoException(
      std::string("KeyInfoPackage::DeserializeKeyInfoPackage: Deserialization failed ") + reason, FormatError);
}

} // namespace KeyInfoPackageDetail

KeyInfoPackage::KeyInfoPackage(const ChatEndpoint& receiverEndpoint, const ByteArrayTuple& keyInfoData,
                               const ByteArrayTuple& signature)
  : receiverEndpoint(receiverEndpoint)
  , keyInfoData(keyInfoData)
  , signature(signature)
{
}

ByteArrayTuple KeyInfoPackage::Serialize(const KeyInfoPackage& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  RecordConvention::AddParamEndpoint(command, 1, record.receiverEndpoint);
  command.AddParamByteArray(2, record.keyInfoData);
  command.AddParamByteArray(3, record.signature);
  return command.Serialize();
}

KeyInfoPackage KeyInfoPackage::DeserializeKeyInfoPackage(const ByteArrayTuple& bytes)
{
  BCommand command;
  try
  {
    command.DeserializeFromByteArray(bytes);
  }
  catch (const kxstd::CException& e)
  {
    throw kxencrypt::CryptoException(
        std::string("KeyInfoPackage::DeserializeKeyInfoPackage: Deserialization failed with:") + e.what(),
        KeyInfoPackageDetail::FormatError);
  }

  KeyInfoPackage package;
  if (!ChatEndpoint::FromUInt64(command.GetParamUINT64(1).second, package.receiverEndpoint))
    KeyInfoPackageDetail::Fail("(invalid receiverEndpoint).");
  package.keyInfoData = command.GetParam(2);
  if (package.keyInfoData.get<0>() == 0)
    KeyInfoPackageDetail::Fail("(missing keyInfoData).");
  package.signature = command.GetParam(3);
  if (package.signature.get<0>() == 0)
    KeyInfoPackageDetail::Fail("(missing signature).");
  return package;
}

} // namespace ChatCommands
} // namespace kxhelper
