#pragma once

// What the creator of a room key hands each member (class 25, type 26): the room key wrapped for
// that member, the creator's endpoint, the key-ring id shared by all KeyInfos of one distribution
// and, optionally, the creator's public key. Serialized into KeyInfoPackage::keyInfoData, which
// the creator signs. Read strictly: a malformed KeyInfo throws; class and type are not checked.
//
// The creator key carried here is written by whoever made the package, so it proves nothing about
// the creator: check the package with KeyInfoVerifier and the key the reader trusts.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Identifiers/ChatEndpoint.h"

#include <boost/optional/optional.hpp>

#include <cstdint>
#include <string>

namespace kxhelper
{
namespace ChatCommands
{

class KeyInfo
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 26;

  // Endpoint (0, 0), no creator key, empty key, empty key-ring id.
  KeyInfo() = default;
  KeyInfo(const ChatEndpoint& creatorEndpoint, const boost::optional<ByteArrayTuple>& creatorKey,
          const ByteArrayTuple& encryptedKey, const std::wstring& keyRingId);

  // Param 4 only when the creator key is set.
  static ByteArrayTuple Serialize(const KeyInfo& record);
  // Throws kxencrypt::CryptoException (14, "Format error") for bytes that are not one command, an
  // invalid creator endpoint or a missing encrypted key. Without param 3 the key-ring id is "n.a.".
  static KeyInfo DeserializeKeyInfo(const ByteArrayTuple& bytes);

  ChatEndpoint creatorEndpoint;
  // Set when param 4 is present, even with length 0.
  boost::optional<ByteArrayTuple> creatorKey;
  // The room key wrapped for the receiver.
  ByteArrayTuple encryptedKey;
  std::wstring keyRingId;
};

} // namespace ChatCommands
} // namespace kxhelper
