#pragma once

namespace kxdadivor
{

class CCapacityTest;
class CRoundTripTimeTest;

class IBandwidthTestVisitor
{
public:
  virtual ~IBandwidthTestVisitor();

  virtual void Visit(CCapacityTest& test) = 0;
  virtual void Visit(CRoundTripTimeTest& test) = 0;
};

} // namespace kxdadivor
