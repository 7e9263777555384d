#include "Core/Helper/StreamData/IStreamData.h"

namespace kxhelper
{

IStreamData::~IStreamData() = default;

} // namespace kxhelper
