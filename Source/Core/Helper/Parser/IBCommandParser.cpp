#include "Core/Helper/Parser/IBCommandParser.h"

namespace kxhelper
{

IBCommandParser::~IBCommandParser() = default;

} // namespace kxhelper
