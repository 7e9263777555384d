#include "Core/Network/DadiVor/BandwidthTest/TypeBandwithTestVisitor.h"

namespace kxdadivor
{

void TypeBandwithTestVisitor::Visit(CCapacityTest&)
{
  m_Type = CapacityTestType;
}

void TypeBandwithTestVisitor::Visit(CRoundTripTimeTest&)
{
  m_Type = RoundTripTimeTestType;
}

} // namespace kxdadivor
