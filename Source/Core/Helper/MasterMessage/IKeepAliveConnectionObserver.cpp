#include "Core/Helper/MasterMessage/IKeepAliveConnectionObserver.h"

namespace kxshared
{

IKeepAliveConnectionObserver::~IKeepAliveConnectionObserver() = default;

} // namespace kxshared
