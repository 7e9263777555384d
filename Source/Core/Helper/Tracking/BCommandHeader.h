#pragma once

// The tracking header carried in parameter 238 of a binary command: a nested command of type 8
// and class 16 with the own id in parameter 1, the parent id (when set) in 2 and the trace id in
// 3, each the uuid's 16 bytes. A header of an invalid record carries no ids at all. Sizes: 71
// bytes in full, 50 without a parent, 8 for an invalid record.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Tracking/TrackingInformation.h"

#include <cstdint>

namespace kxhelper
{

class BCommand;

class BCommandHeader
{
public:
  static constexpr uint8_t ParamId = 238;
  static constexpr uint8_t HeaderCommandType = 8;
  static constexpr uint8_t HeaderCommandClass = 16;

  BCommandHeader() = default;
  explicit BCommandHeader(const TrackingInformation& tracking);

  const TrackingInformation& GetTrackingInformation() const { return m_TrackingInformation; }
  // The serialized nested command.
  ByteArrayTuple ToByteArray() const;

  // Neither throws nor logs: anything that is not a header gives an empty record. A parent id
  // counts only when it is exactly 16 bytes; own and trace id read as nil otherwise.
  static BCommandHeader FromBCommand(const BCommand& nested);
  // The bytes must hold exactly one command, nothing after it.
  static BCommandHeader FromByteArray(const ByteArrayTuple& tuple);

private:
  TrackingInformation m_TrackingInformation;
};

} // namespace kxhelper
