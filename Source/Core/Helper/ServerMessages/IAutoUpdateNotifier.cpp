#include "Core/Helper/ServerMessages/IAutoUpdateNotifier.h"

namespace kxgui
{

IAutoUpdateNotifier::~IAutoUpdateNotifier() = default;

} // namespace kxgui
