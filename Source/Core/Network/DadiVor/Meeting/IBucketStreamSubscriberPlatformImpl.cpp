#include "Core/Network/DadiVor/Meeting/IBucketStreamSubscriberPlatformImpl.h"

namespace kxdadivor
{

IBucketStreamSubscriberPlatformImpl::~IBucketStreamSubscriberPlatformImpl() = default;

} // namespace kxdadivor
