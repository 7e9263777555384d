#include "Core/Helper/Identifiers/ParticipantIdentifier.h"

#include <ostream>
#include <string>

namespace kxhelper
{

ByteArrayTuple ParticipantIdentifier::ToByteArray() const
{
  ByteArrayTuple tuple = MakeByteArrayTuple(8);
  unsigned char* out = tuple.get<1>().get();
  for (int i = 0; i < 8; ++i)
    out[i] = static_cast<unsigned char>(m_Value >> (8 * i));
  return tuple;
}

ParticipantIdentifier ParticipantIdentifier::FromByteArray(const ByteArrayTuple& tuple)
{
  const unsigned char* in = tuple.get<1>().get();
  if (tuple.get<0>() != 8 || !in)
    return ParticipantIdentifier();
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i)
    value |= uint64_t(in[i]) << (8 * i);
  return ParticipantIdentifier(value);
}

std::wostream& operator<<(std::wostream& stream, const ParticipantIdentifier& identifier)
{
  // Built first so that a field width set on the stream applies to the whole text.
  const std::wstring text =
      L"[" + std::to_wstring(identifier.GetHigh()) + L"," + std::to_wstring(identifier.GetLow()) + L"]";
  return stream << text;
}

} // namespace kxhelper
