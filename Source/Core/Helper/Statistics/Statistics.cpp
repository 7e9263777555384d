#include "Core/Helper/Statistics/Statistics.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Statistics/IStatisticsConfiguration.h"
#include "Core/Helper/Statistics/IStatisticsWriter.h"
#include "Core/Helper/Statistics/StatisticsEvent.h"

#include <boost/weak_ptr.hpp>

#include <google/protobuf/message_lite.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace kxhelper
{

namespace StatisticsDetail
{
// Set before events are written and cleared at shutdown; the mutex only guards the copying of
// the references, never a call into the writer, the configuration or the provider.
struct State
{
  std::mutex mutex;
  boost::weak_ptr<IStatisticsWriter> writer;
  boost::weak_ptr<IStatisticsConfiguration> configuration;
  Statistics::PropertiesProvider provider;
};

State& GetState()
{
  // Never destroyed: events may be written during static destruction.
  static State* const state = new State();
  return *state;
}
} // namespace StatisticsDetail

Statistics::Guard Statistics::Init(const boost::shared_ptr<IStatisticsWriter>& writer,
                                   const boost::shared_ptr<IStatisticsConfiguration>& configuration)
{
  auto& state = StatisticsDetail::GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.writer = writer;
  state.configuration = configuration;
  return Guard(writer);
}

void Statistics::SetPropertiesProvider(const PropertiesProvider& provider)
{
  auto& state = StatisticsDetail::GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.provider = provider;
}

void Statistics::Shutdown(Guard& guard)
{
  guard.m_Writer.reset();
  PropertiesProvider released;
  auto& state = StatisticsDetail::GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  released.swap(state.provider);
}

void Statistics::WriteEvent(const StatisticsEvent& event, const google::protobuf::MessageLite& message)
{
  boost::shared_ptr<IStatisticsWriter> writer;
  boost::shared_ptr<IStatisticsConfiguration> configuration;
  PropertiesProvider provider;
  {
    auto& state = StatisticsDetail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    writer = state.writer.lock();
    configuration = state.configuration.lock();
    provider = state.provider;
  }
  if (!writer || !configuration)
    return;
  if (!configuration->IsEventEnabled(event))
    return;

  Properties properties = event.GetProperties();
  if (provider)
  {
    // insert keeps the event's own value of a key present in both.
    const Properties header = provider();
    properties.insert(header.begin(), header.end());
  }

  ByteArrayTuple bytes;
  if (!Serialize(message, bytes))
    return; // a half-written buffer must never reach the server
  writer->Write(properties, bytes);
}

ByteArrayTuple Statistics::ConvertToByteArray(const google::protobuf::MessageLite& message)
{
  ByteArrayTuple bytes;
  Serialize(message, bytes);
  return bytes;
}

bool Statistics::Serialize(const google::protobuf::MessageLite& message, ByteArrayTuple& bytes)
{
  const size_t size = message.ByteSizeLong();
  bool serialized = false;
  if (size <= static_cast<size_t>(INT_MAX))
  {
    bytes = MakeByteArrayTuple(size);
    unsigned char empty = 0;
    unsigned char* buffer = size ? bytes.get<1>().get() : &empty;
    serialized = message.SerializeToArray(buffer, static_cast<int>(size));
    if (!serialized && size)
      std::memset(buffer, 0, size);
  }
  else
  {
    bytes = ByteArrayTuple(0, boost::shared_array<unsigned char>());
  }
  if (!serialized)
    LogF(400, L"Statistics::ConvertToByteArray(): Could not convert protobuf to bytearray size:%1%", size);
  return serialized;
}

} // namespace kxhelper
