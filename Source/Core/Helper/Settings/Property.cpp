#include "Core/Helper/Settings/Property.h"

namespace kxhelper
{

Property::Property(PropertyFlags flags)
  : m_Flags(flags)
{
}

Property::~Property() = default;

} // namespace kxhelper
