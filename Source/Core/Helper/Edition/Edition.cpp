#include "Core/Helper/Edition/Edition.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>

namespace kxhelper
{
namespace Edition
{

namespace EditionDetail
{
// -1 while no number is stored; a 32-bit edition number otherwise.
constexpr std::int64_t Unset = -1;
std::atomic<std::int64_t> s_Edition{Unset};

bool IsOneOf(std::initializer_list<int> editions)
{
  const std::int64_t stored = s_Edition.load();
  if (stored == Unset)
    return false;
  for (int edition : editions)
    if (stored == edition)
      return true;
  return false;
}
} // namespace EditionDetail

bool SetEdition(int edition)
{
  std::int64_t current = EditionDetail::s_Edition.load();
  do
  {
    if (edition == 0 && current != EditionDetail::Unset)
      return false;
  } while (!EditionDetail::s_Edition.compare_exchange_weak(current, edition));
  return true;
}

int GetEdition()
{
  const std::int64_t stored = EditionDetail::s_Edition.load();
  return stored == EditionDetail::Unset ? 0 : static_cast<int>(stored);
}

bool IsEditionSet()
{
  return EditionDetail::s_Edition.load() != EditionDetail::Unset;
}

bool IsFullVersion()
{
  return EditionDetail::IsOneOf({1, 5, 6, 24});
}
bool IsEdition4Or12Or27()
{
  return EditionDetail::IsOneOf({4, 12, 27});
}
bool IsEdition2Or3()
{
  return EditionDetail::IsOneOf({2, 3});
}
bool IsTidelinkEdition()
{
  return EditionDetail::IsOneOf({10, 11, 20});
}
bool IsZelioEdition()
{
  return EditionDetail::IsOneOf({ZelioEdition});
}
bool HasCustomDesign()
{
  return EditionDetail::IsOneOf({3, 11, 12, 24});
}
bool IsNoInstallation()
{
  return EditionDetail::IsOneOf({2, 3, 5, 6, 10, 11});
}
bool IsPortable()
{
  return EditionDetail::IsOneOf({5});
}
bool IsEdition1Or4Or12Or24Or26Or28Or29()
{
  return EditionDetail::IsOneOf({1, 4, 12, 24, 26, 28, 29});
}
bool IsEdition20Or21Or23Or25Or27()
{
  return EditionDetail::IsOneOf({20, 21, 23, 25, 27});
}
bool IsEdition21Or27()
{
  return EditionDetail::IsOneOf({21, 27});
}
bool IsEdition16()
{
  return EditionDetail::IsOneOf({16});
}
bool IsEdition23()
{
  return EditionDetail::IsOneOf({23});
}
bool IsEdition25()
{
  return EditionDetail::IsOneOf({25});
}
bool IsEdition26()
{
  return EditionDetail::IsOneOf({26});
}
bool IsEdition29()
{
  return EditionDetail::IsOneOf({29});
}
bool IsEdition32()
{
  return EditionDetail::IsOneOf({32});
}
bool IsEdition33()
{
  return EditionDetail::IsOneOf({33});
}
bool IsEdition34()
{
  return EditionDetail::IsOneOf({34});
}

bool IsTidecareNumber(int edition)
{
  return edition == 2 || edition == 3;
}
bool IsTidelinkNumber(int edition)
{
  return edition == 10 || edition == 11 || edition == 20;
}

bool IsInEveryEdition()
{
  return true;
}
bool IsInNoEdition()
{
  return false;
}
bool IsNotZelio()
{
  return !IsZelioEdition();
}
bool IsNotTidelink()
{
  return !IsTidelinkEdition();
}
bool IsNotTidelinkOrTidecare()
{
  return !(IsTidelinkEdition() || IsEdition2Or3());
}
bool IsNotTidelinkOrTidecareOrZelio()
{
  return !(IsTidelinkEdition() || IsEdition2Or3() || IsZelioEdition());
}
bool IsNotTidelinkOrTidecareOrZelioOr33()
{
  return !(IsTidelinkEdition() || IsEdition2Or3() || IsZelioEdition() || IsEdition33());
}
bool IsFullOrZelio()
{
  return IsFullVersion() || IsZelioEdition();
}
bool IsFullOrHost()
{
  return IsFullVersion() || IsEdition4Or12Or27();
}
bool IsHostOrTidecare()
{
  return IsEdition4Or12Or27() || IsEdition2Or3();
}
bool IsFullOr23()
{
  return IsFullVersion() || IsEdition23();
}
bool IsFullOr23OrZelio()
{
  return IsFullOr23() || IsZelioEdition();
}
bool IsFullOr23Or16()
{
  return IsFullOr23() || IsEdition16();
}
bool IsFullOr23Or16Or29()
{
  return IsFullOr23Or16() || IsEdition29();
}
bool IsFullOr23Or16Or29OrNotTidelinkOrTidecareOrZelio()
{
  return IsFullOr23Or16Or29() || IsNotTidelinkOrTidecareOrZelio();
}
bool IsFullOrHostOrTidecare()
{
  return IsFullOrHost() || IsEdition2Or3();
}
bool IsFullOrHostOrTidelink()
{
  return IsFullOrHost() || IsTidelinkEdition();
}
bool IsFullOrHostOrTidecareOrZelio()
{
  return IsFullOrHostOrTidecare() || IsZelioEdition();
}
bool IsFullOrHostOrTidelinkOrTidecare()
{
  return IsFullOrHostOrTidelink() || IsEdition2Or3();
}
bool IsFullOrHostOrTidelinkOrTidecareOrZelio()
{
  return IsFullOrHostOrTidelinkOrTidecare() || IsZelioEdition();
}
bool IsFullOrTidelinkOrZelio()
{
  return IsFullVersion() || IsTidelinkEdition() || IsZelioEdition();
}
bool IsFullOrTidecareOrZelio()
{
  return IsFullVersion() || IsEdition2Or3() || IsZelioEdition();
}
bool IsFullOrTidecareOr23()
{
  return IsFullVersion() || IsEdition2Or3() || IsEdition23();
}
bool IsTidelinkOr25Or33()
{
  return IsTidelinkEdition() || IsEdition25() || IsEdition33();
}

const wchar_t* GetEditionShortCode(int edition)
{
  switch (edition)
  {
  case 1:
    return L"F";
  case 2:
    return L"TC";
  case 3:
    return L"TCC";
  case 4:
    return L"H";
  case 5:
    return L"P";
  case 6:
    return L"FNI";
  case 10:
    return L"TL";
  case 11:
    return L"TLC";
  case 12:
    return L"HC";
  case 16:
    return L"E16";
  case 20:
    return L"TLH";
  case 21:
    return L"E21";
  case 23:
    return L"E23";
  case 24:
    return L"FC";
  case 25:
    return L"E25";
  case 26:
    return L"E26";
  case 27:
    return L"HM";
  case 28:
    return L"ZL";
  case 29:
    return L"NW";
  default:
    return L"";
  }
}

const wchar_t* GetEditionShortCode()
{
  return IsEditionSet() ? GetEditionShortCode(GetEdition()) : L"Unknown";
}

} // namespace Edition
} // namespace kxhelper
