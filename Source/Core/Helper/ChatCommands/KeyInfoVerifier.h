#pragma once

// Reads the KeyInfo of a received key-information package only after the package's signature
// has been checked with a key the reader already trusts for the creator. The creator key that a
// KeyInfo carries is chosen by whoever made the package: a signature checked against it only
// proves that the package is consistent with itself, so a forger could hand out a room key of his
// own under any creator's name. The trusted key comes from the caller (its key store or the
// account directory); the signature algorithm belongs to the room-key crypto, which the caller
// passes in as well.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ChatCommands/KeyInfo.h"
#include "Core/Helper/Identifiers/ChatEndpoint.h"

#include <boost/optional/optional.hpp>

#include <functional>

namespace kxhelper
{
namespace ChatCommands
{

class KeyInfoPackage;

class KeyInfoVerifier
{
public:
  // The public key the caller trusts for the endpoint, or none.
  using TrustedKeyLookup = std::function<boost::optional<ByteArrayTuple>(const ChatEndpoint& creator)>;
  // True when the signature over the message verifies with the public key.
  using SignatureCheck = std::function<bool(const ByteArrayTuple& publicKey, const ByteArrayTuple& message,
                                            const ByteArrayTuple& signature)>;

  KeyInfoVerifier(TrustedKeyLookup trustedKeyLookup, SignatureCheck signatureCheck);

  // The package's KeyInfo, its creator key replaced by the trusted key that verified the
  // signature (the carried one is never handed on). Throws kxencrypt::CryptoException: 14
  // ("Format error") for a malformed package or KeyInfo, 1 ("Key not found") when no key is
  // trusted for the creator, 11 ("Verification error") when the signature does not verify with it.
  KeyInfo ReadVerifiedKeyInfo(const KeyInfoPackage& package) const;
  // The same, from the serialized package (ChatRoomData::KeyInfoPackageData).
  KeyInfo ReadVerifiedKeyInfo(const ByteArrayTuple& packageBytes) const;

private:
  TrustedKeyLookup m_TrustedKeyLookup;
  SignatureCheck m_SignatureCheck;
};

} // namespace ChatCommands
} // namespace kxhelper
