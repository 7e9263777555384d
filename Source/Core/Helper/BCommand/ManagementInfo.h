#pragma once

// The management information of one managed device, as the device-management provider sends it:
// one serialized command per record, parameters 1 to 10 holding the fields in order.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>

namespace kxhelper
{
namespace ManagedDeviceCommands
{

struct ManagementInfo
{
  boost::uuids::uuid managementId{}; // parameter 1, exactly 16 bytes
  uint32_t buddyId = 0;              // 2: partner-list id of the computer
  uint32_t rights = 0;               // 3
  uint32_t portwellId = 0;           // 4: the device's client id
  uint32_t accountId = 0;            // 5
  uint32_t options = 0;              // 6: option bits
  uint32_t value7 = 0;               // 7: carried unchanged
  uint32_t ownerAccountId = 0;       // 8
  uint32_t companyId = 0;            // 9
  uint32_t moveRestrictions = 0;     // 10

  // Parses exactly one command (malformed bytes throw kxstd::CException as the strict parser
  // does); a field whose parameter is absent or of another length stays 0.
  static ManagementInfo Deserialize(const ByteArrayTuple& bytes);
};

} // namespace ManagedDeviceCommands
} // namespace kxhelper
