#pragma once

#include <boost/shared_ptr.hpp>

namespace kxhelper
{
class BCommand;
class CCommand;
class IBCommandParser;
} // namespace kxhelper

namespace StreamAttachedDataParser
{

// Feeds the attached data of a double-layered data-stream packet to the parser and returns its
// next command (possibly empty). An invalid packet is logged and gives an empty result.
boost::shared_ptr<kxhelper::BCommand> ExtractFromCCommand(kxhelper::IBCommandParser& parser,
                                                          const kxhelper::CCommand& command);

} // namespace StreamAttachedDataParser
