#include "Core/Helper/Identifiers/ParticipantIdentifier.h"

#include "Core/Helper/ByteArray/LittleEndian.h"

#include <ostream>
#include <string>

namespace kxhelper
{

ByteArrayTuple ParticipantIdentifier::ToByteArray() const
{
  ByteArrayTuple tuple = MakeByteArrayTuple(8);
  LittleEndian::WriteU64(tuple.get<1>().get(), m_Value);
  return tuple;
}

ParticipantIdentifier ParticipantIdentifier::FromByteArray(const ByteArrayTuple& tuple)
{
  const unsigned char* in = tuple.get<1>().get();
  if (tuple.get<0>() != 8 || !in)
    return ParticipantIdentifier();
  return ParticipantIdentifier(LittleEndian::ReadU64(in));
}

std::wostream& operator<<(std::wostream& stream, const ParticipantIdentifier& identifier)
{
  // Built first so that a field width set on the stream applies to the whole text.
  const std::wstring text =
      L"[" + std::to_wstring(identifier.GetHigh()) + L"," + std::to_wstring(identifier.GetLow()) + L"]";
  return stream << text;
}

} // namespace kxhelper
