#include "Core/Helper/Participant/DataStream.h"

namespace kxhelper
{

DataStream::DataStream() = default;

DataStream::~DataStream() = default;

} // namespace kxhelper
