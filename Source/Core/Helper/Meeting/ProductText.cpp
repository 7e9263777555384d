#include "Core/Helper/Meeting/ProductText.h"

#include "Core/Helper/Edition/Edition.h"

namespace kxhelper
{

std::wstring GetProductName()
{
  return Edition::IsZelioEdition() ? L"Zelio" : L"Kestrix";
}

} // namespace kxhelper
