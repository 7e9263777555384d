#pragma once

// Settings sent between the processes: a policy (a domain identifier, priority, name and
// optional version with its entries) or a set of values to synchronise. It travels as one
// serialized binary command:
//   1 domain identifier (16 bytes), 2 priority (4 bytes), 3 name (UTF-8), 5 version identifier
//   (16 bytes, optional), 4 the entries as a byte-array list, each entry a serialized command
//   with 1 the key (wide text), 2 the value with its kind descriptor in 5, 4 the enforced flag.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Settings/SettingVariant.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace kxhelper
{

class BCommand;

class SettingsIPCContainer
{
public:
  // Key -> (value, enforced), walked in key order.
  using ValueMap = std::map<std::wstring, std::pair<SettingVariant, bool>>;

  SettingsIPCContainer();

  boost::uuids::uuid domainId;
  int32_t priority = 0;
  std::wstring name;
  std::optional<boost::uuids::uuid> versionId;
  ValueMap values;

  bool IsEmpty() const;

  BCommand ToBCommand() const;
  ByteArrayTuple Serialize() const;
  // The bytes come from another process: anything that does not parse whole is logged at level
  // 300 and gives an empty container.
  static SettingsIPCContainer FromByteArray(const ByteArrayTuple& bytes);
  static SettingsIPCContainer FromBCommand(const BCommand& command);
};

} // namespace kxhelper
