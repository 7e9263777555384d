#pragma once

// The pieces every handshake message shares: class-15 commands of a type, u32 and u32-array
// parameters, and the writing and reading of signed commands.

#include "Core/Helper/BCommand/BCommand.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kxencrypt
{

class ICommandSignatureVerifier;
class IRandomSource;
class ISignatureRSA;

namespace Commands
{
namespace MessageCodec
{

constexpr uint8_t SecureNetworkClass = 15;

kxhelper::BCommand NewCommand(uint8_t type);
bool IsOf(const kxhelper::BCommand& command, uint8_t type);
bool HasAll(const kxhelper::BCommand& command, const std::set<uint8_t>& ids);

// 0 unless the parameter is exactly 4 bytes.
uint32_t ReadU32(const kxhelper::BCommand& command, uint8_t id);
void AddU32Raw(kxhelper::BCommand& command, uint8_t id, uint32_t value);
// length / 4 elements; a trailing partial element is ignored.
std::vector<uint32_t> ReadU32Array(const kxhelper::BCommand& command, uint8_t id);
std::optional<std::vector<uint32_t>> ReadOptionalU32Array(const kxhelper::BCommand& command, uint8_t id);
// Writes nothing for an empty array.
void AddU32Array(kxhelper::BCommand& command, uint8_t id, const std::vector<uint32_t>& values);
void AddBytes(kxhelper::BCommand& command, uint8_t id, const kxhelper::ByteArrayTuple& bytes);

// Adds the list of the signed set (required and optional ids, ascending) and the signature over
// it. Empty when a required id is missing (only with checkPresence), or, after the failure text
// and the exception, when signing throws.
std::optional<kxhelper::BCommand> Sign(kxhelper::BCommand command, uint8_t listId, uint8_t signatureId,
                                       const std::set<uint8_t>& required, const std::set<uint8_t>& optional,
                                       bool checkPresence, const ISignatureRSA& signer, const IRandomSource& random,
                                       const wchar_t* failureText);

// Log form of a command that was decrypted: its class, type and length, never its content.
std::wstring DescribeDecrypted(const kxhelper::BCommand& command);

} // namespace MessageCodec
} // namespace Commands
} // namespace kxencrypt
