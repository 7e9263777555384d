#pragma once

#include "Core/Network/DadiVor/BandwidthTest/IBandwidthTestVisitor.h"

#include <cstdint>

namespace kxdadivor
{

// Finds a test's type, the number that selects the test on both sides of a link.
class TypeBandwithTestVisitor : public IBandwidthTestVisitor
{
public:
  static constexpr uint32_t CapacityTestType = 1;
  static constexpr uint32_t RoundTripTimeTestType = 2;

  void Visit(CCapacityTest& test) override;
  void Visit(CRoundTripTimeTest& test) override;

  // 0 until a test has been visited.
  uint32_t GetType() const { return m_Type; }

private:
  uint32_t m_Type = 0;
};

} // namespace kxdadivor
