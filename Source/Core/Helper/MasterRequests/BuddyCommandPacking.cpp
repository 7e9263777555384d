#include "Core/Helper/MasterRequests/BuddyCommandPacking.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Checksum/Checksum.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Encryption/BuddyCipher.h"
#include "Core/Helper/Encryption/CEncryption.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kxhelper
{

namespace BuddyCommandPackingDetail
{

constexpr uint8_t SessionKeyParam = 43;
constexpr uint8_t SessionKeyCommandType = 4;
constexpr uint64_t HeaderSize = 24;
constexpr uint64_t PlainChunkLimit = 32744;
constexpr uint64_t RsaChunkLimit = 32640; // 255 RSA blocks of 128 bytes
constexpr uint64_t AesChunkLimit = 31744;

void WriteHeader(unsigned char* destination, const MasterRoutingHeader& header)
{
  std::memcpy(destination, header.data(), HeaderSize);
  destination[1] = destination[2] = destination[3] = 0;
}

uint16_t EncryptedType(uint16_t type)
{
  return type == CMD_BUDDY ? static_cast<uint16_t>(CMD_BUDDY_ENCRYPTED) : type;
}

// One framed command per piece of at most limit bytes; segment flags 1 ... 0 ... 2, or 3 alone.
std::vector<CCommand> Split(const unsigned char* bytes, uint64_t length, uint64_t limit,
                            const MasterRoutingHeader& header, uint16_t type)
{
  std::vector<CCommand> commands;
  const uint64_t pieces = length > limit ? (length + limit - 1) / limit : 1;
  commands.reserve(static_cast<size_t>(pieces));
  for (uint64_t i = 0; i < pieces; ++i)
  {
    const uint64_t offset = i * limit;
    const uint64_t n = std::min(limit, length - offset);
    CCommand& command = commands.emplace_back(type);
    command.AllocateData(HeaderSize + n);
    WriteHeader(command.GetData(), header);
    if (n != 0)
      std::memcpy(command.GetData() + HeaderSize, bytes + offset, static_cast<size_t>(n));
    if (pieces > 1)
      command.SetSegmentFlags(i == 0 ? CCommand::SegmentFirst : i + 1 == pieces ? CCommand::SegmentLast : 0);
  }
  return commands;
}

} // namespace BuddyCommandPackingDetail

bool PackBuddyEncryptedChunks(std::vector<CCommand>& commands, const unsigned char* serialized, uint64_t length,
                              const unsigned char* sessionKey, const MasterRoutingHeader& routingHeader, uint16_t type)
{
  using namespace BuddyCommandPackingDetail;
  if (sessionKey == nullptr)
    return false;
  const size_t before = commands.size();
  uint64_t position = 0;
  do
  {
    const uint64_t n = std::min(length - position, AesChunkLimit);
    const uint64_t padded = RoundUpToAESBlock(n);
    CCommand& command = commands.emplace_back(type);
    command.AllocateData(HeaderSize + 4 + padded);
    unsigned char* payload = command.GetData();
    WriteHeader(payload, routingHeader);
    unsigned char* chunk = payload + HeaderSize + 4;
    if (n != 0)
      std::memcpy(chunk, serialized + position, static_cast<size_t>(n));
    std::memset(chunk + n, 0, static_cast<size_t>(padded - n));
    LittleEndian::WriteU32(payload + HeaderSize, Crc32(chunk, padded));
    // Never send a chunk whose encryption was refused: its plaintext sits in the payload.
    if (padded != 0 && !EncryptBuddyData(chunk, padded, sessionKey))
    {
      commands.resize(before);
      return false;
    }
    position += n;
  } while (position < length);
  return true;
}

std::vector<CCommand> PackBuddyCommand(BCommand& command, const MasterRoutingHeader& routingHeader,
                                       const boost::shared_ptr<CEncryption>& rsa,
                                       const boost::shared_array<unsigned char>& sessionKey, uint16_t type)
{
  using namespace BuddyCommandPackingDetail;
  if (command.GetCommandType() == SessionKeyCommandType && sessionKey)
    command.AddParam(SessionKeyParam, sessionKey.get(), GetBuddySessionKeyLength());

  const ByteArrayTuple serialized = command.Serialize();
  const unsigned char* bytes = serialized.get<1>().get();
  uint64_t length = bytes ? serialized.get<0>() : 0;
  const uint32_t mode = command.GetParam249();

  if (sessionKey && mode != 0 && mode != 3)
  {
    std::vector<CCommand> commands;
    if (!PackBuddyEncryptedChunks(commands, bytes, length, sessionKey.get(), routingHeader, EncryptedType(type)))
      return {};
    return commands;
  }

  uint64_t limit = PlainChunkLimit;
  if (rsa && (mode == 1 || mode == 3))
  {
    limit = RsaChunkLimit;
    // Room for the blocks: 128 bytes per 117 plaintext bytes, well below one and a half times.
    const uint64_t capacity = length * 3 / 2 + 128;
    if (capacity > std::numeric_limits<uint32_t>::max())
      return {};
    std::vector<unsigned char> encrypted(static_cast<size_t>(capacity));
    if (length != 0)
      std::memcpy(encrypted.data(), bytes, static_cast<size_t>(length));
    uint32_t encryptedLength = static_cast<uint32_t>(length);
    if (!rsa->RSAEncrypt(encrypted.data(), &encryptedLength, static_cast<uint32_t>(capacity)))
      return {};
    return Split(encrypted.data(), encryptedLength, limit, routingHeader, EncryptedType(type));
  }
  return Split(bytes, length, limit, routingHeader, type);
}

} // namespace kxhelper
