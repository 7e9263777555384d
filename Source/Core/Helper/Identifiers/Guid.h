#pragma once

// 16-byte identifiers (accounts, devices, rooms, requests, sessions): making new ones, and their
// three text forms. The nil GUID (all bytes 0) stands for none.

#include <boost/uuid/uuid.hpp>

#include <string>

namespace kxhelper
{

// Text forms. Any format other than the first two is the plain one.
constexpr int GuidFormatBraced = 0; // {00112233-4455-6677-8899-aabbccddeeff}
constexpr int GuidFormatDigits = 1; // 00112233445566778899aabbccddeeff
constexpr int GuidFormatPlain = 2;  // 00112233-4455-6677-8899-aabbccddeeff

// A random version-4 GUID; opens the random device for this one call. Throws
// boost::uuids::entropy_error when the device cannot be opened or read.
boost::uuids::uuid NewGuid();
// The same from a random-device handle kept per thread, for callers that make many.
boost::uuids::uuid NewGuidFast();

// Lower-case hexadecimal in the given format.
std::wstring GuidToString(const boost::uuids::uuid& guid, int format);
std::string GuidToStringUtf8(const boost::uuids::uuid& guid, int format);
std::wstring NewGuidString(int format);
std::string NewGuidStringUtf8(int format);

// Reads 32 hexadecimal digits (either case), without dashes or with all four of the 8-4-4-4-12
// form, optionally in braces, with nothing after them. Anything else gives the nil GUID.
boost::uuids::uuid StringToGuid(const std::wstring& text);
boost::uuids::uuid StringToGuidUtf8(const std::string& text);

// A new GUID as "{" + upper-case 8-4-4-4-12 + "}", 38 characters: the form invitations and
// meeting set-up use for their identifiers.
std::wstring NewBracedGuidString();

} // namespace kxhelper
