#pragma once

// One member's package of a room-key distribution (class 25, type 27): the member it is for, a
// serialized KeyInfo and the creator's signature over exactly those bytes. The chat provider
// hands each member its own package (ChatRoomData::KeyInfoPackageData). Read strictly: a
// malformed package throws; class and type are not checked. Use KeyInfoVerifier to read the
// KeyInfo of a received package.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Identifiers/ChatEndpoint.h"

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

class KeyInfoPackage
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 27;

  KeyInfoPackage() = default;
  KeyInfoPackage(const ChatEndpoint& receiverEndpoint, const ByteArrayTuple& keyInfoData,
                 const ByteArrayTuple& signature);

  static ByteArrayTuple Serialize(const KeyInfoPackage& record);
  // Throws kxencrypt::CryptoException (14) for bytes that are not one command, then checks, in
  // this order, the receiver endpoint, the key-info data and the signature (empty = missing).
  static KeyInfoPackage DeserializeKeyInfoPackage(const ByteArrayTuple& bytes);

  ChatEndpoint receiverEndpoint;
  // A serialized KeyInfo.
  ByteArrayTuple keyInfoData;
  // The creator's signature over the keyInfoData bytes.
  ByteArrayTuple signature;
};

} // namespace ChatCommands
} // namespace kxhelper
