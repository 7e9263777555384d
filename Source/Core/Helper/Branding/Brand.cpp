#include "Core/Helper/Branding/Brand.h"

#include "Core/Helper/TextHelpers/StringConversion.h"

#include <mutex>

namespace kxhelper
{

namespace BrandDetail
{

struct BrandValues
{
  std::mutex mutex;
  std::wstring baseName;
  std::string baseNameUtf8;
  std::wstring versionText;
  bool branded = false;
};

BrandValues& values()
{
  static BrandValues instance;
  return instance;
}

} // namespace BrandDetail

void SetUpBrand(const std::wstring& baseName, int versionNumber, bool branded)
{
  auto& values = BrandDetail::values();
  std::string utf8 = kxstd::WStringToUtf8(baseName);
  std::lock_guard<std::mutex> lock(values.mutex);
  values.baseName = baseName;
  values.baseNameUtf8 = std::move(utf8);
  values.versionText = std::to_wstring(versionNumber);
  values.branded = branded;
}

std::wstring GetBrandBaseName()
{
  auto& values = BrandDetail::values();
  std::lock_guard<std::mutex> lock(values.mutex);
  return values.baseName;
}

std::string GetBrandBaseNameUtf8()
{
  auto& values = BrandDetail::values();
  std::lock_guard<std::mutex> lock(values.mutex);
  return values.baseNameUtf8;
}

std::wstring GetBrandVersionText()
{
  auto& values = BrandDetail::values();
  std::lock_guard<std::mutex> lock(values.mutex);
  return values.versionText;
}

std::wstring GetBrandGuiName()
{
  static std::once_flag once;
  static std::wstring guiName;
  std::call_once(once, [] { guiName = GetBrandBaseName(); });
  return guiName;
}

bool IsBranded()
{
  auto& values = BrandDetail::values();
  std::lock_guard<std::mutex> lock(values.mutex);
  return values.branded;
}

} // namespace kxhelper
