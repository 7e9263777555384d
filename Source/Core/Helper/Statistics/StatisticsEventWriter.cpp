#include "Core/Helper/Statistics/StatisticsEventWriter.h"

#include "Core/Helper/Statistics/Statistics.h"

namespace kxhelper
{

StatisticsEventWriter::~StatisticsEventWriter() = default;

void StatisticsEventWriter::WriteEvent(const StatisticsEvent& event, const google::protobuf::MessageLite& message)
{
  Statistics::WriteEvent(event, message);
}

} // namespace kxhelper
