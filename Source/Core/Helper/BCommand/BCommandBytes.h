#pragma once

// A command as an element of a packed sequence (ByteArrayHelper::VectorToByteArrayTuple). It
// sits with the command rather than with the byte-array codecs, which know nothing of commands.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

namespace boost
{
template <class T>
class shared_ptr;
} // namespace boost

namespace kxhelper
{
class BCommand;
}

namespace ByteArrayHelper
{

// The command's serialized form; an empty pointer gives the empty tuple.
kxhelper::ByteArrayTuple FromBCommand(const boost::shared_ptr<kxhelper::BCommand>& command);

} // namespace ByteArrayHelper
