#pragma once

#include "Core/Helper/StreamData/StreamCompression.h"

#include <boost/shared_ptr.hpp>

namespace kxhelper
{

class IBCommandParser;

class IBCommandParserFactory
{
public:
  virtual ~IBCommandParserFactory();
  virtual boost::shared_ptr<IBCommandParser> CreateParser(bool doubleLayered, StreamCompression compression) = 0;
};

} // namespace kxhelper
