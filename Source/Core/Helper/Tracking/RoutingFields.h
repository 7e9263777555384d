#pragma once

// Parameter 247: the in-memory routing fields and the attached command of a binary command,
// packed before the command crosses a process boundary (they are not part of the byte form)
// and unpacked on arrival. A tag list, each element written only when it is due:
//   0  destination participant, 8 bytes      (value not 0)
//   1  target selector, 4 bytes              (not 0)
//   2  stream flags, 2 bytes                 (not 0)
//   3  stream parameter, 4 bytes             (not 0)
//   4  bucket id, 4 bytes                    (set)
//   5  attached command: u32 N, N serialized bytes, 4 zero filler bytes
// all little endian. Unpacking does not descend into the attached command: a parameter 247 of
// its own stays packed until its handler unpacks it.

#include <cstdint>

namespace kxhelper
{

class BCommand;

constexpr uint8_t RoutingFieldsParamId = 247;
// How deeply attached commands may nest through their own packed routing fields: deeper ones
// are refused on unpacking, so that handlers that unpack level after level stay bounded.
constexpr unsigned MaxAttachedCommandNesting = 16;

// Adds parameter 247 when any element is due (replacing an older one); adds nothing otherwise.
// Throws kxstd::CException "parameter too long" for an attached command of 4 GiB or more.
void PackRoutingFields(BCommand& command);

// Sets the fields from parameter 247 and removes it; unknown tags are skipped one byte at a time.
// Nothing happens without the parameter or with an empty one. Throws kxstd::CException for an
// attached command the strict parser refuses, for an element that reaches past the end
// ("not enough data routing field") and for attached commands nested deeper than
// MaxAttachedCommandNesting ("attached command nested too deep"); the parameter then stays and
// the fields read before the fault keep their new values.
void UnpackRoutingFields(BCommand& command);

} // namespace kxhelper
