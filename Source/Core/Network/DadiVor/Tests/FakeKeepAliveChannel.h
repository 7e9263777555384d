#pragma once

// A keep-alive channel that records every list handed to it with its keep flag; installing it
// for a scope makes it the process-wide channel, uninstalled at the end.

#include "Core/Network/DadiVor/KeepAlive/CKeepAliveChannel.h"

#include <mutex>
#include <vector>

namespace DadiVorTests
{

class FakeKeepAliveChannel : public kxdadivor::CKeepAliveChannel
{
public:
  struct Sent
  {
    std::vector<kxhelper::CCommand> commands;
    bool keep = false;
  };

  void Send(const kxhelper::CCommand& command, bool keep) override { Record({command}, keep); }
  void Send(const std::vector<kxhelper::CCommand>& commands, bool keep) override { Record(commands, keep); }
  void Send(kxhelper::CCommand&& command, bool keep) override { Record({command}, keep); }
  void Send(std::vector<kxhelper::CCommand>&& commands, bool keep) override { Record(commands, keep); }

  std::vector<Sent> GetSent() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Sent;
  }

private:
  void Record(const std::vector<kxhelper::CCommand>& commands, bool keep)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Sent.push_back(Sent{commands, keep});
  }

  mutable std::mutex m_Mutex;
  std::vector<Sent> m_Sent;
};

// Installs a fresh fake channel for its lifetime; `channel` is that fake.
struct ScopedFakeKeepAliveChannel
{
  ScopedFakeKeepAliveChannel()
  {
    auto fake = std::make_unique<FakeKeepAliveChannel>();
    channel = fake.get();
    kxdadivor::CKeepAliveChannel::SetInstance(std::move(fake));
  }
  ~ScopedFakeKeepAliveChannel() { kxdadivor::CKeepAliveChannel::SetInstance(nullptr); }
  ScopedFakeKeepAliveChannel(const ScopedFakeKeepAliveChannel&) = delete;
  ScopedFakeKeepAliveChannel& operator=(const ScopedFakeKeepAliveChannel&) = delete;

  FakeKeepAliveChannel* channel = nullptr;
};

} // namespace DadiVorTests
