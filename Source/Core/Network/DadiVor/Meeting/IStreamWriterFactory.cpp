#include "Core/Network/DadiVor/Meeting/IStreamWriterFactory.h"

namespace kxdadivor
{

IStreamWriterFactory::~IStreamWriterFactory() = default;

} // namespace kxdadivor
