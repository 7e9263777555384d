#include "Core/Helper/Provider/KeysProviderError.h"

namespace kxhelper
{

std::wstring KeysProviderErrorText(int32_t code)
{
  switch (code)
  {
  case 0:
    return L"Invalid value, bad initialization";
  case 1:
    return L"No error";
  case 2:
    return L"Request was not handled by function";
  case 3:
    return L"Command parsing failed";
  case 4:
    return L"A database error has occurred";
  case 5:
    return L"Request command has unexpected command class or type";
  case 6:
    return L"There is no Keys for the given portwellID";
  case 7:
    return L"An unexpected error has occurred";
  default:
    return L"Unknown error code";
  }
}

} // namespace kxhelper
