#pragma once

// Message ids that the user's own endpoint has read, with the time of reading (class 25, type
// 53). Param 1 is a list of ChatMessageWasReadByMyselfData records.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <set>
#include <vector>

namespace kxhelper
{
namespace ChatCommands
{

class ChatMessagesWereReadByMyselfData
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 53;

  ChatMessagesWereReadByMyselfData() = default;
  // One element per id, in ascending uuid order.
  ChatMessagesWereReadByMyselfData(const std::set<boost::uuids::uuid>& messageIds,
                                   const boost::posix_time::ptime& readAt);

  // An empty id list writes no param 1; param 2 is always written.
  static ByteArrayTuple Serialize(const ChatMessagesWereReadByMyselfData& record);
  // Never throws. A list element that does not read becomes a nil id and stays in the list.
  static ChatMessagesWereReadByMyselfData Deserialize(const ByteArrayTuple& bytes);

  // At least one id and a time.
  bool IsValid() const;

  std::vector<boost::uuids::uuid> MessageIds;
  boost::posix_time::ptime ReadAt;
};

} // namespace ChatCommands
} // namespace kxhelper
