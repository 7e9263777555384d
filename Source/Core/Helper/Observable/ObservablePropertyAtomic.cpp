#include "Core/Helper/Observable/ObservablePropertyAtomic.h"

#include "Core/Helper/Observable/ObservablePropertyAtomicImpl.h"

namespace kxhelper
{

template <>
bool ObservablePropertyAtomic<bool>::Differs(const bool& value) const
{
  boost::recursive_mutex::scoped_lock lock(m_Internals->mutex);
  return m_Value != value;
}

template class ObservablePropertyAtomic<bool>;
template class ObservablePropertyAtomic<int>;
template class ObservablePropertyAtomic<unsigned int>;
template class ObservablePropertyAtomic<std::string>;
template class ObservablePropertyAtomic<std::wstring>;

} // namespace kxhelper
