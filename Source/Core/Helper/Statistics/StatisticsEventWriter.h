#pragma once

#include "Core/Helper/Statistics/IStatisticsEventWriter.h"

namespace kxhelper
{

// Writes through Statistics::WriteEvent.
class StatisticsEventWriter : public IStatisticsEventWriter
{
public:
  ~StatisticsEventWriter() override;

  void WriteEvent(const StatisticsEvent& event, const google::protobuf::MessageLite& message) override;
};

} // namespace kxhelper
