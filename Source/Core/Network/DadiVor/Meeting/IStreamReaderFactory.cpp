#include "Core/Network/DadiVor/Meeting/IStreamReaderFactory.h"

namespace kxdadivor
{

IStreamReaderFactory::~IStreamReaderFactory() = default;

} // namespace kxdadivor
