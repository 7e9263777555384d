#pragma once

// The session-key cipher of encrypted buddy commands: AES-128-CBC under a random 16-byte key with
// an all-zero IV, zero padding to whole blocks and no other padding. The payload on the wire is
// the CRC-32 of the padded plaintext followed by the encrypted blocks (see
// CEncryption::DeCryptBCommand for the reader).

#include <boost/shared_array.hpp>

#include <cstdint>

namespace kxhelper
{

// 16.
uint32_t GetBuddySessionKeyLength();
// 16 new random bytes.
boost::shared_array<unsigned char> CreateBuddySessionKey();
// The length rounded up to a multiple of 16 (0 stays 0).
uint64_t RoundUpToAESBlock(uint64_t length);

// In place. False, with the buffer untouched, when the key is null or the length is not a
// multiple of 16 (the writers always pad; a payload of another length is not ours).
bool EncryptBuddyData(unsigned char* buffer, uint64_t length, const unsigned char* key);
bool DecryptBuddyData(unsigned char* buffer, uint64_t length, const unsigned char* key);

} // namespace kxhelper
