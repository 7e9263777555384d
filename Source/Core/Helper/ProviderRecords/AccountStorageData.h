#pragma once

// One entry of the account's server-side storage as a listing delivers it: each element of the
// list parameter is one whole serialized command holding the entry.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/uuid/uuid.hpp>

namespace kxhelper
{
namespace AccountStorageData
{

struct Value
{
  Value();

  ByteArrayTuple Data1;  // parameter 1, shared with the parsed command
  boost::uuids::uuid Id; // parameter 2, when exactly 16 bytes
  ByteArrayTuple Data2;  // parameter 3, shared with the parsed command
};

// The element decoder for ByteArrayHelper::ByteArrayTupleToVector. The bytes must hold exactly
// one command (else kxstd::CException from the strict parse, which reaches the list's caller);
// its type and class are not looked at. Missing parameters leave their fields at the default.
Value ValueFromBytes(const ByteArrayTuple& element);

} // namespace AccountStorageData
} // namespace kxhelper
