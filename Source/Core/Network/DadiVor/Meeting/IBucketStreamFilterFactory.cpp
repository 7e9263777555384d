#include "Core/Network/DadiVor/Meeting/IBucketStreamFilterFactory.h"

namespace kxdadivor
{

IBucketStreamFilterFactory::~IBucketStreamFilterFactory() = default;

} // namespace kxdadivor
