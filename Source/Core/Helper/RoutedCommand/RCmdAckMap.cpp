#include "Core/Helper/RoutedCommand/RCmdAckMap.h"

#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Std/Portability.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>
#include <boost/weak_ptr.hpp>

#include <atomic>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace kxhelper
{

namespace RCmdAckMapDetail
{

using Key = std::pair<uint32_t, uint32_t>; // (CommandID, TargetID): ordered by CommandID first

} // namespace RCmdAckMapDetail

class RCmdAckMap::AckMapEntry : public boost::enable_shared_from_this<RCmdAckMap::AckMapEntry>
{
public:
  AckMapEntry(AckHandler handler, const RCmdAckMapDetail::Key& key)
    : m_Handler(std::move(handler))
    , m_Timer(kxasyncwrapper::GetDefaultIOService())
    , m_Key(key)
  {
  }

  // Destroying the entry cancels the timer; the cancelled wait calls nothing.
  ~AckMapEntry() = default;

  void ArmTimer(std::chrono::milliseconds timeout);
  void Call(kxrcmd::AckResult result, uint32_t senderId, const ByteArrayTuple& payload)
  {
    if (m_Handler)
      m_Handler(result, senderId, payload);
  }

  const RCmdAckMapDetail::Key& GetKey() const { return m_Key; }

private:
  AckHandler m_Handler;
  boost::asio::steady_timer m_Timer;
  RCmdAckMapDetail::Key m_Key;
};

namespace RCmdAckMapDetail
{

using EntryPtr = boost::shared_ptr<RCmdAckMap::AckMapEntry>;

struct Registry
{
  std::mutex mutex;
  std::map<Key, EntryPtr> entries;
  bool disabled = false;
};

// Never destroyed: entries hold timers of the process-wide I/O service, which itself is never
// destroyed at exit, and handlers may still run while static objects go away.
Registry& GetRegistry()
{
  static Registry* registry = new Registry;
  return *registry;
}

std::atomic<uint32_t>& GetCommandIdCounter()
{
  static std::atomic<uint32_t> counter{GetTickCount() != 0 ? GetTickCount() : 1u};
  return counter;
}

ByteArrayTuple EmptyPayload()
{
  return ByteArrayTuple(0, boost::shared_array<unsigned char>());
}

// Takes the entry of the key out when it is there and, given an expected entry, is that one.
EntryPtr TakeEntry(const Key& key, const RCmdAckMap::AckMapEntry* expected)
{
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const auto found = registry.entries.find(key);
  if (found == registry.entries.end() || (expected != nullptr && found->second.get() != expected))
    return EntryPtr();
  EntryPtr entry = std::move(found->second);
  registry.entries.erase(found);
  return entry;
}

void LogNotFound(const Key& key, uint32_t senderId, kxrcmd::AckResult result, const ByteArrayTuple& payload)
{
  LogF(
      100,
      L"RCmdAckMap::RemoveAckHandler(): AckMapEntry not found, CmdID %1%, TargetID %2%, SenderID: %3%, AckResult: %4%, "
      L"Payload: %5% Bytes",
      key.first, key.second, senderId, static_cast<uint32_t>(result), payload.get<0>());
}

} // namespace RCmdAckMapDetail

void RCmdAckMap::AckMapEntry::ArmTimer(std::chrono::milliseconds timeout)
{
  m_Timer.expires_after(timeout);
  // The wait holds no reference: the entry lives in the registry, and taking it out (answer,
  // cancel) cancels the timer. The identity check keeps a late expiry from removing a newer
  // entry that was registered under the same key meanwhile.
  boost::weak_ptr<AckMapEntry> weak = shared_from_this();
  m_Timer.async_wait([weak](const boost::system::error_code& error) {
    if (error == boost::asio::error::operation_aborted)
      return;
    const RCmdAckMapDetail::EntryPtr self = weak.lock();
    if (!self)
      return;
    const RCmdAckMapDetail::EntryPtr entry = RCmdAckMapDetail::TakeEntry(self->GetKey(), self.get());
    if (entry)
      entry->Call(kxrcmd::AckTimeout, 0, RCmdAckMapDetail::EmptyPayload());
  });
}

void RCmdAckMap::AddAckHandler(uint32_t CommandID, uint32_t TargetID, AckHandler handler,
                               std::chrono::milliseconds timeout)
{
  using namespace RCmdAckMapDetail;
  const Key key(CommandID, TargetID);
  const EntryPtr entry = boost::make_shared<AckMapEntry>(std::move(handler), key);
  Registry& registry = GetRegistry();
  {
    std::unique_lock<std::mutex> lock(registry.mutex);
    if (registry.disabled)
    {
      lock.unlock();
      entry->Call(kxrcmd::AckCancel, 0, EmptyPayload());
      return;
    }
    if (!registry.entries.emplace(key, entry).second)
    {
      lock.unlock();
      LogF(300, L"RCmdAckMap::AddAckHandler(): Insert failed, CommandID: %1%, TargetID: %2%", CommandID, TargetID);
      return;
    }
  }
  // Armed outside the lock. If the entry was taken out meanwhile, the timer dies with it.
  entry->ArmTimer(timeout);
}

void RCmdAckMap::RemoveAckHandler(uint32_t CommandID, uint32_t TargetID, uint32_t SenderID, kxrcmd::AckResult result,
                                  const ByteArrayTuple& payload)
{
  using namespace RCmdAckMapDetail;
  const Key key(CommandID, TargetID);
  const EntryPtr entry = TakeEntry(key, nullptr);
  if (!entry)
  {
    LogNotFound(key, SenderID, result, payload);
    return;
  }
  entry->Call(result, SenderID, payload);
}

void RCmdAckMap::CancelAll(bool disable)
{
  using namespace RCmdAckMapDetail;
  std::map<Key, EntryPtr> cancelled;
  {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.disabled = disable;
    cancelled.swap(registry.entries);
  }
  for (auto& item : cancelled)
    item.second->Call(kxrcmd::AckCancel, 0, EmptyPayload());
}

void RCmdAckMap::RemoveAckHandlerOnSendError(uint32_t CommandID, uint32_t TargetID, uint32_t SenderID,
                                             const boost::system::error_code& error)
{
  if (CommandID == 0 || !error)
    return;
  RemoveAckHandler(CommandID, TargetID, SenderID, kxrcmd::AckNoKeepalive, RCmdAckMapDetail::EmptyPayload());
}

uint32_t RCmdAckMap::ReserveCommandIDs(uint32_t count)
{
  return RCmdAckMapDetail::GetCommandIdCounter().fetch_add(count);
}

} // namespace kxhelper
