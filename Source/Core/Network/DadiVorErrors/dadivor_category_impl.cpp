#include "Core/Network/DadiVorErrors/dadivor_category_impl.h"

namespace kxdadivor
{
namespace error
{

const char* dadivor_category_impl::name() const noexcept
{
  return "DadiVor";
}

std::string dadivor_category_impl::message(int code) const
{
  switch (code)
  {
  case 1:
    return "RemoteSession is already ending";
  case 2:
    return "Connection is already stopping";
  case 3:
    return "Connection is already closing";
  case 4:
    return "Connection SendQueue limit reached";
  case 5:
    return "Final CCommand is already in SendQueue";
  case 6:
    return "Ack handler not supported because CCommand V2 is not supported";
  case 7:
    return "Wrong MagicCode";
  case 8:
    return "Length too long";
  case 9:
    return "Offset too short";
  case 10:
    return "Offset too long";
  case 11:
    return "Wrong state";
  case 12:
    return "Not enough data";
  case 13:
    return "No RemoteSession available";
  case 14:
    return "No GatewaySession available";
  case 15:
    return "Carrier missing";
  // 16 is in use but never had a text of its own.
  case 17:
    return "Connection missing";
  default:
    return "Unknown DadiVor-Error: " + std::to_string(code);
  }
}

} // namespace error
} // namespace kxdadivor
