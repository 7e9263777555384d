#pragma once

// A place for a filter that would hold back packets of some buckets. Nothing in this client makes
// one, so every packet of a bucket stream passes.

namespace kxdadivor
{

class IBucketStreamFilter
{
public:
  virtual ~IBucketStreamFilter();
};

} // namespace kxdadivor
