#include "Core/Helper/ProviderRecords/SecurePacketPayloadType.h"

#include "Core/Helper/TextHelpers/StringConversion.h"

#include <ostream>
#include <sstream>

namespace kxencrypt
{

namespace SecurePacketPayloadTypeDetail
{
std::string Text(SecurePacketPayloadType type)
{
  const uint32_t value = static_cast<uint32_t>(type);
  const char* name = "Unknown";
  switch (value)
  {
  case 0:
    name = "Undefined";
    break;
  case 1:
    name = "ByteArray";
    break;
  case 2:
    name = "BCommand";
    break;
  case 3:
    name = "None";
    break;
  default:
    break;
  }
  std::ostringstream text;
  text << name << " (" << value << ")";
  return text.str();
}
} // namespace SecurePacketPayloadTypeDetail

std::ostream& operator<<(std::ostream& stream, SecurePacketPayloadType type)
{
  return stream << SecurePacketPayloadTypeDetail::Text(type);
}

std::wostream& operator<<(std::wostream& stream, SecurePacketPayloadType type)
{
  return stream << kxstd::Utf8ToWString(SecurePacketPayloadTypeDetail::Text(type));
}

} // namespace kxencrypt
