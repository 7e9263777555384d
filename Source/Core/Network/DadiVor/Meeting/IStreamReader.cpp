#include "Core/Network/DadiVor/Meeting/IStreamReader.h"

namespace kxdadivor
{

IStreamReader::~IStreamReader() = default;

} // namespace kxdadivor
