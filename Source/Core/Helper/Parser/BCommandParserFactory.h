#pragma once

#include "Core/Helper/Parser/IBCommandParserFactory.h"

namespace kxhelper
{

// Makes a DoubleLayeredDataBCommandParser for double-layered streams, else a BCommandParser.
class BCommandParserFactory : public IBCommandParserFactory
{
public:
  boost::shared_ptr<IBCommandParser> CreateParser(bool doubleLayered, StreamCompression compression) override;
};

} // namespace kxhelper
