#include "Core/Network/DadiVor/BandwidthTest/IBandwidthTest.h"

namespace kxdadivor
{

IBandwidthTest::~IBandwidthTest() = default;

} // namespace kxdadivor
