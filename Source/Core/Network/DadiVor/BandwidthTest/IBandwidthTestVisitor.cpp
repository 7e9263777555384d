#include "Core/Network/DadiVor/BandwidthTest/IBandwidthTestVisitor.h"

namespace kxdadivor
{

IBandwidthTestVisitor::~IBandwidthTestVisitor() = default;

} // namespace kxdadivor
