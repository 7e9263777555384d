#pragma once

// Hex and file helpers for the crypto tests; data files come through TestSupport/TestData.h.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

#include <functional>
#include <string>
#include <vector>

namespace kxencrypttest
{

kxhelper::ByteArrayTuple FromHex(const std::string& hex);
std::vector<unsigned char> BytesFromHex(const std::string& hex);
kxhelper::CByteArrayWrapper WrapperFromHex(const std::string& hex);
std::string ToHex(const kxhelper::ByteArrayTuple& bytes);
std::string ToHex(const kxhelper::CByteArrayWrapper& bytes);
kxhelper::ByteArrayTuple FromText(const std::string& text);
// Bytes [offset, offset + length) as a new tuple.
kxhelper::ByteArrayTuple Slice(const kxhelper::ByteArrayTuple& bytes, uint64_t offset, uint64_t length);

// A folder below the test's own temporary folder for files handed to outside tools.
std::string ScratchFolder(const std::string& name);
void WriteFile(const std::string& path, const kxhelper::ByteArrayTuple& bytes);
kxhelper::ByteArrayTuple ReadFile(const std::string& path);
// Runs a shell command; returns its exit status.
int Run(const std::string& command);

// Expects a CryptoException with this exact message and code from the call.
void ExpectCryptoError(const std::function<void()>& call, const std::string& message, int code);

} // namespace kxencrypttest
