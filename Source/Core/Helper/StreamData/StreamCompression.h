#pragma once

// Compression types of the stream data family. The numbers travel in the data-stream
// negotiation, so they never change; 9 is unused.

#include <cstdint>
#include <string>

namespace kxhelper
{

using StreamCompression = uint32_t;

namespace StreamCompressionType
{
constexpr StreamCompression None = 1;
constexpr StreamCompression ZLibLevel9 = 2;
constexpr StreamCompression ZLibLevel6 = 3;
constexpr StreamCompression ZLibLevel3 = 4;
constexpr StreamCompression ZLibLevel3RLE = 5;
constexpr StreamCompression ZLibLevel1 = 6;
constexpr StreamCompression ZLibLevel1RLE = 7;
constexpr StreamCompression ZLibLevel0 = 8;
constexpr StreamCompression LZ4 = 10;
constexpr StreamCompression LzmaGood = 11;
constexpr StreamCompression LzmaFast = 12;
} // namespace StreamCompressionType

// Bit n set: type n is available in this build (0x1DFE).
uint32_t GetSupportedStreamCompressions();

// True when both types belong to the same family (none, zlib, LZ4, LZMA, or both unknown): such a
// change can be made on the existing object with SetCompressionType and ResetCompression.
bool IsSameCompressionFamily(StreamCompression first, StreamCompression second);

// "None", "ZLibLevel9", ... or the decimal number of an unknown type.
std::wstring StreamCompressionToString(StreamCompression type);

} // namespace kxhelper
