#pragma once

// Where written statistics events go: the usage-statistics subsystem implements it (packing
// properties and message into its statistics command and queueing it).

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <map>
#include <string>

namespace kxhelper
{

class IStatisticsWriter
{
public:
  virtual ~IStatisticsWriter();

  // properties: the event's and the process-wide header properties; message: the serialized
  // message. Nothing is reported back.
  virtual void Write(const std::map<std::string, std::string>& properties, const ByteArrayTuple& message) = 0;
};

} // namespace kxhelper
