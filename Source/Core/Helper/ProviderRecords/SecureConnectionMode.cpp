#include "Core/Helper/ProviderRecords/SecureConnectionMode.h"

#include "Core/Helper/TextHelpers/StringConversion.h"

#include <ostream>
#include <sstream>

namespace kxencrypt
{

namespace SecureConnectionModeDetail
{
std::string Text(SecureConnectionMode mode)
{
  const unsigned value = static_cast<uint8_t>(mode);
  std::ostringstream text;
  switch (value)
  {
  case 0:
    text << "Undefined ";
    break;
  case 1:
    text << "Unicast ";
    break;
  case 2:
    text << "Multicast ";
    break;
  case 3:
    text << "UnicastWithoutClientAuth ";
    break;
  default:
    break;
  }
  text << "(" << value << ")";
  return text.str();
}
} // namespace SecureConnectionModeDetail

std::ostream& operator<<(std::ostream& stream, SecureConnectionMode mode)
{
  return stream << SecureConnectionModeDetail::Text(mode);
}

std::wostream& operator<<(std::wostream& stream, SecureConnectionMode mode)
{
  return stream << kxstd::Utf8ToWString(SecureConnectionModeDetail::Text(mode));
}

} // namespace kxencrypt
