#include "Core/Helper/MachineIdentity/ProductName.h"

#include <mutex>

namespace kxhelper
{
namespace ProductNameDetail
{
std::wstring g_ProductName = L"Kestrix";
bool g_Branded = false;
std::wstring g_GuiName;
std::once_flag g_GuiNameOnce;

void TakeGuiName()
{
  std::call_once(g_GuiNameOnce, [] { g_GuiName = g_ProductName; });
}
} // namespace ProductNameDetail

void SetProductName(const std::wstring& name, bool branded)
{
  ProductNameDetail::g_ProductName = name;
  ProductNameDetail::g_Branded = branded;
}

namespace ProductNameStore
{
const std::wstring& GetProductName()
{
  ProductNameDetail::TakeGuiName();
  return ProductNameDetail::g_ProductName;
}
} // namespace ProductNameStore

const std::wstring& GetGuiName()
{
  ProductNameDetail::TakeGuiName();
  return ProductNameDetail::g_GuiName;
}

bool IsBrandedBuild()
{
  return ProductNameDetail::g_Branded;
}

} // namespace kxhelper
