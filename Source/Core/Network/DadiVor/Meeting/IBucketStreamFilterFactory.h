#pragma once

// Makes a bucket subscriber's filters; no component of this client asks it for one.

namespace kxdadivor
{

class IBucketStreamFilterFactory
{
public:
  virtual ~IBucketStreamFilterFactory();
};

} // namespace kxdadivor
