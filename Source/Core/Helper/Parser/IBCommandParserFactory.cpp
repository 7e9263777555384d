#include "Core/Helper/Parser/IBCommandParserFactory.h"

namespace kxhelper
{

IBCommandParserFactory::~IBCommandParserFactory() = default;

} // namespace kxhelper
