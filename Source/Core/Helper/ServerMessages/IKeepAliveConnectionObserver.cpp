#include "Core/Helper/ServerMessages/IKeepAliveConnectionObserver.h"

namespace kxshared
{

IKeepAliveConnectionObserver::~IKeepAliveConnectionObserver() = default;

} // namespace kxshared
