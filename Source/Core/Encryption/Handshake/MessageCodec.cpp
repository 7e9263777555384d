#include "Core/Encryption/Handshake/MessageCodec.h"

#include "Core/Encryption/Signature/ISignatureRSA.h"
#include "Core/Encryption/Util/CreateSignableRepresentation.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Logging/LogFormat.h"

namespace kxencrypt
{
namespace Commands
{
namespace MessageCodec
{

kxhelper::BCommand NewCommand(uint8_t type)
{
  return kxhelper::BCommand(type, SecureNetworkClass, boost::shared_ptr<const kxhelper::BCommand>());
}

bool IsOf(const kxhelper::BCommand& command, uint8_t type)
{
  return command.GetCommandClass() == SecureNetworkClass && command.GetCommandType() == type;
}

bool HasAll(const kxhelper::BCommand& command, const std::set<uint8_t>& ids)
{
  for (const uint8_t id : ids)
  {
    if (!command.HasParam(id))
      return false;
  }
  return true;
}

uint32_t ReadU32(const kxhelper::BCommand& command, uint8_t id)
{
  return command.GetParamUInt(id).second;
}

void AddU32Raw(kxhelper::BCommand& command, uint8_t id, uint32_t value)
{
  unsigned char bytes[4];
  kxhelper::LittleEndian::WriteU32(bytes, value);
  command.AddParam(id, bytes, sizeof bytes);
}

std::vector<uint32_t> ReadU32Array(const kxhelper::BCommand& command, uint8_t id)
{
  return ByteArrayHelper::ToUIntVector(command.GetParam(id));
}

std::optional<std::vector<uint32_t>> ReadOptionalU32Array(const kxhelper::BCommand& command, uint8_t id)
{
  if (!command.HasParam(id))
    return std::nullopt;
  return ReadU32Array(command, id);
}

void AddU32Array(kxhelper::BCommand& command, uint8_t id, const std::vector<uint32_t>& values)
{
  if (values.empty())
    return;
  std::vector<unsigned char> bytes(values.size() * 4);
  for (size_t i = 0; i < values.size(); ++i)
    kxhelper::LittleEndian::WriteU32(bytes.data() + 4 * i, values[i]);
  command.AddParam(id, bytes.data(), bytes.size());
}

void AddBytes(kxhelper::BCommand& command, uint8_t id, const kxhelper::ByteArrayTuple& bytes)
{
  command.AddParamByteArrayCopy(id, bytes);
}

std::optional<kxhelper::BCommand> Sign(kxhelper::BCommand command, uint8_t listId, uint8_t signatureId,
                                       const std::set<uint8_t>& required, const std::set<uint8_t>& optional,
                                       bool checkPresence, const ISignatureRSA& signer, const IRandomSource& random,
                                       const wchar_t* failureText)
{
  std::set<uint8_t> signedSet(required);
  signedSet.insert(optional.begin(), optional.end());
  const std::vector<uint8_t> list(signedSet.begin(), signedSet.end());
  command.AddParam(listId, list.data(), list.size());
  if (checkPresence && !HasAll(command, required))
    return std::nullopt;
  try
  {
    command.AddParamByteArray(signatureId, signer.Sign(CreateSignableRepresentation(command, listId), random));
  }
  catch (const CryptoException& e)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::LogException(failureText, e);
    return std::nullopt;
  }
  return command;
}

std::wstring DescribeDecrypted(const kxhelper::BCommand& command)
{
  return command.ToString() + L" length=" + std::to_wstring(command.GetSerializedSize());
}

} // namespace MessageCodec
} // namespace Commands
} // namespace kxencrypt
