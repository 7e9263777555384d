#include "Platform/KXLogging/KXLogSink.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace KXLogSinkDetail
{

using SinkList = std::vector<std::shared_ptr<KXLogSink>>;

struct Registry
{
  std::mutex mutex;
  // Replaced as a whole on every change, so a feed works on a snapshot without holding the lock.
  std::shared_ptr<const SinkList> sinks = std::make_shared<SinkList>();
};

Registry& registry()
{
  // Never destroyed: threads may still log while static objects are torn down at exit.
  static auto* instance = new Registry;
  return *instance;
}

} // namespace KXLogSinkDetail

void KXLogSink::addSink(const std::shared_ptr<KXLogSink>& sink)
{
  if (!sink)
    return;
  auto& registry = KXLogSinkDetail::registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto sinks = std::make_shared<KXLogSinkDetail::SinkList>(*registry.sinks);
  sinks->push_back(sink);
  registry.sinks = std::move(sinks);
}

void KXLogSink::removeSink(const std::shared_ptr<KXLogSink>& sink)
{
  auto& registry = KXLogSinkDetail::registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto sinks = std::make_shared<KXLogSinkDetail::SinkList>(*registry.sinks);
  sinks->erase(std::remove(sinks->begin(), sinks->end(), sink), sinks->end());
  registry.sinks = std::move(sinks);
}

void KXLogSink::feedSinks(const std::string& facility, int loggerIndex, bool messageOnly, const std::string& text)
{
  auto& registry = KXLogSinkDetail::registry();
  std::shared_ptr<const KXLogSinkDetail::SinkList> sinks;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    sinks = registry.sinks;
  }
  for (const auto& sink : *sinks)
    sink->logMessage(facility, loggerIndex, messageOnly, text);
}
