#include "Core/Helper/CCommand/IByteSink.h"

namespace kxhelper
{

IByteSink::~IByteSink() = default;

} // namespace kxhelper
