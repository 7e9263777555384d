#pragma once

// The entry point of every statistics event: checks that the event's kind is enabled, merges its
// properties with the process-wide header properties, serializes the message and hands both to
// the statistics writer. Until Init, and after the writer is gone, events are dropped silently.
//
//   boost::shared_ptr<Statistics::Guard> guard(new Statistics::Guard(Statistics::Init(writer, configuration)));
//   ...
//   Statistics::Shutdown(*guard);

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/shared_ptr.hpp>

#include <functional>
#include <map>
#include <string>

namespace google
{
namespace protobuf
{
class MessageLite;
}
} // namespace google

namespace kxhelper
{

class IStatisticsConfiguration;
class IStatisticsWriter;
class StatisticsEvent;

class Statistics
{
public:
  using Properties = std::map<std::string, std::string>;
  using PropertiesProvider = std::function<Properties()>;

  // Keeps the writer alive for as long as its owner keeps it.
  class Guard
  {
  public:
    explicit Guard(const boost::shared_ptr<IStatisticsWriter>& writer)
      : m_Writer(writer)
    {
    }

  private:
    friend class Statistics;
    boost::shared_ptr<IStatisticsWriter> m_Writer;
  };

  // Keeps weak references to both; the guard holds the writer.
  static Guard Init(const boost::shared_ptr<IStatisticsWriter>& writer,
                    const boost::shared_ptr<IStatisticsConfiguration>& configuration);
  static void SetPropertiesProvider(const PropertiesProvider& provider);
  // Releases the guard's writer, then the properties provider.
  static void Shutdown(Guard& guard);

  // Nothing when the writer or the configuration is gone or the event is disabled. The event's
  // own properties win over the provider's. A message that cannot be serialized is logged and
  // not written.
  static void WriteEvent(const StatisticsEvent& event, const google::protobuf::MessageLite& message);

  // The serialized message. When serialization fails the failure is logged (level 400) and a
  // buffer of the computed length holding zeros is returned (no buffer above 2 GiB, which
  // protobuf cannot serialize).
  static ByteArrayTuple ConvertToByteArray(const google::protobuf::MessageLite& message);

private:
  // As ConvertToByteArray; false when serialization failed.
  static bool Serialize(const google::protobuf::MessageLite& message, ByteArrayTuple& bytes);
};

} // namespace kxhelper
