#pragma once

// Stands in for the keep-alive client's channel: records every Send with its keep flag.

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
    bool keep;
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

} // namespace DadiVorTests
