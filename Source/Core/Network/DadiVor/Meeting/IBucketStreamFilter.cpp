#include "Core/Network/DadiVor/Meeting/IBucketStreamFilter.h"

namespace kxdadivor
{

IBucketStreamFilter::~IBucketStreamFilter() = default;

} // namespace kxdadivor
