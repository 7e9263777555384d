#pragma once

// Where a shared-history request continues: the last message already held (class 25, type 86).
// Written only.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

class SharedHistoryPosition
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 86;

  SharedHistoryPosition(const boost::posix_time::ptime& writtenAt, const boost::uuids::uuid& messageId)
    : WrittenAt(writtenAt)
    , MessageId(messageId)
  {
  }

  static ByteArrayTuple Serialize(const SharedHistoryPosition& record);

  boost::posix_time::ptime WrittenAt;
  boost::uuids::uuid MessageId;
};

} // namespace ChatCommands
} // namespace kxhelper
