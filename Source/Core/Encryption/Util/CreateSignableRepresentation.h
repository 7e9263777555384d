#pragma once

// The signable representation of a binary command: the bytes that certificates, revocation
// results and handshake messages sign. The command's list parameter names, one byte per entry,
// the parameters to cover; each listed id (repeats included, in list order) contributes
//   u8 id | u32 little-endian length | the value's bytes
// with no header, padding or terminator. An absent parameter contributes its id and length 0.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>

namespace kxhelper
{
class BCommand;
}

namespace kxencrypt
{

// Throws CryptoException "signable representation size overflowed" (code 8) when the total size
// does not fit 64 bits; nothing is produced then.
kxhelper::ByteArrayTuple CreateSignableRepresentation(const kxhelper::BCommand& command, uint8_t listParamId);

} // namespace kxencrypt
