#include "Core/Network/DadiVor/BucketStream/IBucketStreamFlowControl.h"

namespace kxdadivor
{

IBucketStreamFlowControl::~IBucketStreamFlowControl() = default;

} // namespace kxdadivor
