#pragma once

// The description of one data stream of a meeting, as the stream announcement (register-stream
// command) carries it. A plain value; copies are independent.

#include "Core/Helper/Identifiers/ParticipantIdentifier.h"

#include <cstdint>

namespace kxhelper
{

class DataStream
{
public:
  static constexpr uint8_t DefaultPriority = 128;

  DataStream();
  DataStream(const DataStream&) = default;
  DataStream& operator=(const DataStream&) = default;
  virtual ~DataStream();

  // Announcement parameter of each field in brackets.
  ParticipantIdentifier source;       // [1]
  uint32_t streamId = 0;              // [3]
  uint32_t streamType = 0;            // [100]
  uint8_t priority = DefaultPriority; // [101]
  bool flag102 = false;               // [102]
  bool flag103 = false;               // [103]
  bool isPrivate = false;             // [104]
  uint32_t compression = 0;           // [105]
  bool deferrable = false;            // [106]
  uint64_t features = 0;              // [107]
  uint32_t answeredRequest = 0;       // [250]
  uint32_t knownStreamIndex = 0;      // set by the outgoing side
  uint32_t originValue = 0;           // set by the outgoing side
  bool flag240 = false;               // [240]
  bool bucket = false;                // [110]
  bool flag112 = false;               // [112]
};

} // namespace kxhelper
