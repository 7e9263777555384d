#pragma once

// The secure network as the configuration controller sees it: records what is sent to the
// providers and lets the test answer; answers registrations with success by itself unless told
// otherwise; delivers pushed commands to the subscribers of their class.

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Configuration/IConfigurationSecureNetwork.h"
#include "Core/Helper/Configuration/SecureNetworkData.h"

#include <boost/signals2/signal.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace zeliotest
{

class FakeConfigurationSecureNetwork : public kxconfiguration::IConfigurationSecureNetwork
{
public:
  struct Sent
  {
    uint32_t providerId = 0;
    kxhelper::BCommand command;
    ProviderReplyCallback reply;
  };

  bool answerRegistrations = true;

  void SendToProvider(uint32_t providerId, const kxhelper::BCommand& command,
                      const ProviderReplyCallback& reply) override
  {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Sent.push_back(Sent{providerId, command, reply});
    }
    if (providerId == 13 && command.GetCommandType() == 1 && answerRegistrations)
      reply(boost::system::error_code(), kxhelper::BCommand());
  }

  boost::signals2::connection SubscribeCommandClass(uint8_t commandClass, const CommandClassReceiver& receiver) override
  {
    return m_Receivers[commandClass].connect(receiver);
  }

  void Push(uint8_t commandClass, const kxconfiguration::SecureNetworkData& data) { m_Receivers[commandClass](data); }

  std::vector<Sent> SentTo(uint32_t providerId) const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<Sent> result;
    for (const Sent& sent : m_Sent)
      if (sent.providerId == providerId)
        result.push_back(sent);
    return result;
  }
  // The requests to the configuration provider.
  std::vector<Sent> Requests() const { return SentTo(30); }
  void Clear()
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Sent.clear();
  }

private:
  mutable std::mutex m_Mutex;
  std::vector<Sent> m_Sent;
  std::map<uint8_t, boost::signals2::signal<void(const kxconfiguration::SecureNetworkData&)>> m_Receivers;
};

} // namespace zeliotest
