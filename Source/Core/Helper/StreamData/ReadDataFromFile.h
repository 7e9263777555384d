#pragma once

#include <string>

namespace kxhelper
{

class IStreamData;

// Pushes a whole file through a stream data object in 10,000-byte chunks, then flushes. Throws
// kxstd::CException when the file cannot be opened or nothing came out of it.
void ReadDataFromFile(IStreamData& target, const std::wstring& path);

} // namespace kxhelper
