#pragma once

// Element converters for lists of uuids that travel in one command parameter (the vector codec
// of ByteArrayHelper).

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/uuid/uuid.hpp>

namespace kxhelper
{

// A new 16-byte array with the uuid's bytes in storage order.
ByteArrayTuple UuidToByteArray(const boost::uuids::uuid& uuid);
// The first 16 bytes in storage order; the nil uuid for fewer than 16. Never throws.
boost::uuids::uuid ByteArrayToUuid(const ByteArrayTuple& bytes);

} // namespace kxhelper
