#pragma once

#include <cstdint>
#include <string>

namespace kxhelper
{

// The text of an encryption-keys provider error code (fetch-keys answers); "Unknown error code"
// for a code without a text.
std::wstring KeysProviderErrorText(int32_t code);

} // namespace kxhelper
