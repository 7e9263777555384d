#include "Core/Network/DadiVor/CommandBuffer/ICmdBuffer.h"

namespace kxdadivor
{

ICmdBuffer::~ICmdBuffer() = default;

} // namespace kxdadivor
