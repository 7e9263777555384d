#pragma once

// Writing statistics events through an interface, for components that get their writer handed
// in (and tests that hand in a fake).

namespace google
{
namespace protobuf
{
class MessageLite;
}
} // namespace google

namespace kxhelper
{

class StatisticsEvent;

class IStatisticsEventWriter
{
public:
  virtual ~IStatisticsEventWriter();

  virtual void WriteEvent(const StatisticsEvent& event, const google::protobuf::MessageLite& message) = 0;
};

} // namespace kxhelper
