#include "Core/Network/DadiVor/BucketStream/IBucketStreamStorage.h"

#include "Core/Helper/CCommand/CCommand.h"

namespace kxdadivor
{

IBucketStreamStorage::~IBucketStreamStorage() = default;

} // namespace kxdadivor
