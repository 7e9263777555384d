#include "Core/Helper/Parser/BCommandParserFactory.h"

#include "Core/Helper/Parser/BCommandParser.h"
#include "Core/Helper/Parser/DoubleLayeredDataBCommandParser.h"

namespace kxhelper
{

boost::shared_ptr<IBCommandParser> BCommandParserFactory::CreateParser(bool doubleLayered,
                                                                       StreamCompression compression)
{
  if (doubleLayered)
    return boost::shared_ptr<IBCommandParser>(new DoubleLayeredDataBCommandParser(compression));
  return boost::shared_ptr<IBCommandParser>(new BCommandParser(compression));
}

} // namespace kxhelper
