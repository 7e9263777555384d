#include "Core/Helper/StreamData/IZStreamWrapper.h"

namespace kxhelper
{

IZStreamWrapper::~IZStreamWrapper() = default;

} // namespace kxhelper
