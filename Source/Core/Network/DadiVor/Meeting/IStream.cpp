#include "Core/Network/DadiVor/Meeting/IStream.h"

namespace kxdadivor
{

IStream::~IStream() = default;

} // namespace kxdadivor
