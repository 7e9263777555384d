#include "Core/Network/DadiVor/Meeting/IStreamFactory.h"

namespace kxdadivor
{

IStreamFactory::~IStreamFactory() = default;

} // namespace kxdadivor
