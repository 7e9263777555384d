#pragma once

// Packing of binary commands for the master servers into framed commands of the keep-alive
// connection: CMD_BUDDY (46) in the clear, CMD_BUDDY_ENCRYPTED (49) under the buddy session key
// (AES) or the master's public key (RSA). Parameter 249 of the command and the keys at hand pick
// the cipher; large commands are split, each piece behind the caller's 24-byte routing header.
//
// Framed payloads:
//   AES:   header (24) | CRC-32 of the padded chunk (u32 LE) | chunk zero-padded to 16, encrypted
//   RSA:   header (24) | next piece (at most 32640 bytes) of the RSA-encrypted command
//   plain: header (24) | next piece (at most 32744 bytes) of the serialized command

#include "Core/Helper/CCommand/CCommand.h"

#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace kxhelper
{

class BCommand;
class CEncryption;

// Built by the caller; byte 0 and bytes 4 to 23 are sent as given, bytes 1 to 3 as zero.
using MasterRoutingHeader = std::array<uint8_t, 24>;

// The framed commands to send, in order. A command of type 4 packed with a session key gets the
// key as parameter 43 (in the caller's command too). The result is empty when the command asks
// for RSA and the encryption fails, or the session-key cipher refuses the key: nothing is then to
// be sent. Serialization errors (kxstd::CException) pass through.
std::vector<CCommand> PackBuddyCommand(BCommand& command, const MasterRoutingHeader& routingHeader,
                                       const boost::shared_ptr<CEncryption>& rsa,
                                       const boost::shared_array<unsigned char>& sessionKey, uint16_t type);

// The AES case: appends one framed command per chunk of at most 31744 bytes (at least one, so an
// empty serialization gives one of 28 bytes). False, with nothing appended, when the key is
// refused (null).
bool PackBuddyEncryptedChunks(std::vector<CCommand>& commands, const unsigned char* serialized, uint64_t length,
                              const unsigned char* sessionKey, const MasterRoutingHeader& routingHeader, uint16_t type);

} // namespace kxhelper
