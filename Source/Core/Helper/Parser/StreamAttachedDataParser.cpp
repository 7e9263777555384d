#include "Core/Helper/Parser/StreamAttachedDataParser.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Helper/DataStream/CCmdDataStreamException.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Parser/IBCommandParser.h"

namespace StreamAttachedDataParser
{

boost::shared_ptr<kxhelper::BCommand> ExtractFromCCommand(kxhelper::IBCommandParser& parser,
                                                          const kxhelper::CCommand& command)
{
  try
  {
    const kxhelper::CCmdDataStream packet(command);
    if (packet.GetAttachedDataSize() != 0)
    {
      // The attached data starts where the header says it ends; senders make that the fixed size.
      parser.Feed(packet.GetBytes() + packet.GetAttachedDataOffset(), packet.GetAttachedDataSize(), nullptr, 0);
    }
    return parser.GetNextCommand();
  }
  catch (const kxhelper::CCmdDataStreamException& exception)
  {
    kxhelper::LogException(L"StreamAttachedDataParser::ExtractFromCCommand()", exception);
    return nullptr;
  }
}

} // namespace StreamAttachedDataParser
