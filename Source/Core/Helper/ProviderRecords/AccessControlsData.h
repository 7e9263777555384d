#pragma once

// The fourteen access-control values of the remote-control settings (one set for incoming and
// one for outgoing connections), sent to the other process when the settings are saved and at
// start-up. The record only carries the numbers; the settings code decides where they come from.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kxhelper
{

class AccessControlsData
{
public:
  static constexpr uint8_t CommandClass = 3;
  static constexpr uint8_t CommandType = 114;
  static constexpr size_t FieldCount = 14;
  // A field that is not set.
  static constexpr uint32_t NotSet = 0xFFFFFFFF;

  // Field k (1 to 14) travels in parameter k.
  enum Field : uint8_t
  {
    AccessControlType = 1,
    FileTransferAccess = 2,
    RemoteControlAccess = 3,
    DisableRemoteInput = 4,
    ChangeDirAllowed = 5,
    ControlRemoteClient = 6,
    AllowVPN = 7,
    AllowPartnerViewDesktop = 8,
    FileBoxUploadOrShareMyFiles = 9,
    FileBoxDownloadOrShareFilesWithMe = 10,
    PrintOnMyPrinters = 11,
    PrintOnRemotePrinters = 12,
    Value13 = 13,
    ExecuteScripts = 14,
  };

  // Every field not set.
  AccessControlsData();

  uint32_t Get(Field field) const { return m_Fields[field - 1]; }
  void Set(Field field, uint32_t value) { m_Fields[field - 1] = value; }
  bool IsComplete() const;

  // Type 114, class 3, all fourteen parameters (fields not set as 0xFFFFFFFF).
  static ByteArrayTuple Serialize(const AccessControlsData& data);
  // A record only when all fourteen parameters are there and none is 0xFFFFFFFF; otherwise logs
  // "AccessControlsData::Deserialize: Invalid AccessControlsData" at 300. Never throws.
  static std::optional<AccessControlsData> Deserialize(const ByteArrayTuple& bytes);

  bool operator==(const AccessControlsData& other) const { return m_Fields == other.m_Fields; }
  bool operator!=(const AccessControlsData& other) const { return m_Fields != other.m_Fields; }

private:
  std::array<uint32_t, FieldCount> m_Fields;
};

} // namespace kxhelper
