#pragma once

// The client's filter factory: it has nothing to make.

#include "Core/Network/DadiVor/Meeting/IBucketStreamFilterFactory.h"

namespace kxdadivor
{

class BucketStreamFilterFactory : public IBucketStreamFilterFactory
{
public:
  ~BucketStreamFilterFactory() override;
};

} // namespace kxdadivor
