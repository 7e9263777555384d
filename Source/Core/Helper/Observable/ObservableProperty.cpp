#include "Core/Helper/Observable/ObservableProperty.h"

#include "Core/Helper/Observable/ObservablePropertyImpl.h"

namespace kxhelper
{

template class ObservableProperty<bool>;
template class ObservableProperty<int>;
template class ObservableProperty<unsigned int>;
template class ObservableProperty<std::string>;
template class ObservableProperty<std::wstring>;

} // namespace kxhelper
