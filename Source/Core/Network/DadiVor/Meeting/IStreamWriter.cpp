#include "Core/Network/DadiVor/Meeting/IStreamWriter.h"

namespace kxdadivor
{

IStreamWriter::~IStreamWriter() = default;

} // namespace kxdadivor
