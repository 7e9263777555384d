#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zeliotest
{

// Test vectors are written in hex. White space is skipped, so long vectors can be split over
// lines and grouped; an odd number of digits or any other character throws
// std::invalid_argument, so a typo in a vector fails loudly instead of shortening it.
std::vector<unsigned char> BytesFromHex(const std::string& hex);
kxhelper::ByteArrayTuple TupleFromHex(const std::string& hex);

// Lower-case hex, two digits per byte.
std::string ToHex(const void* data, std::size_t size);
std::string ToHex(const std::vector<unsigned char>& bytes);
std::string ToHex(const std::string& bytes);
std::string ToHex(const kxhelper::ByteArrayTuple& bytes);

} // namespace zeliotest
