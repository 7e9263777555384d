#include "Core/Helper/MasterMessage/IAutoUpdateNotifier.h"

namespace kxgui
{

IAutoUpdateNotifier::~IAutoUpdateNotifier() = default;

} // namespace kxgui
