#include "Core/Network/DadiVor/Meeting/BucketStreamFilterFactory.h"

namespace kxdadivor
{

BucketStreamFilterFactory::~BucketStreamFilterFactory() = default;

} // namespace kxdadivor
