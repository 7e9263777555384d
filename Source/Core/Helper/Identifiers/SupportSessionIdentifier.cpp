#include "Core/Helper/Identifiers/SupportSessionIdentifier.h"

namespace kxhelper
{

SupportSessionIdentifier::SupportSessionIdentifier()
  : GenericSessionIdentifier(L's', std::wstring())
{
}

SupportSessionIdentifier::SupportSessionIdentifier(int id)
  : GenericSessionIdentifier(L's', std::wstring(), id)
{
}

SupportSessionIdentifier::SupportSessionIdentifier(const std::wstring& text)
  : GenericSessionIdentifier(L's', std::wstring(), text)
{
}

} // namespace kxhelper
