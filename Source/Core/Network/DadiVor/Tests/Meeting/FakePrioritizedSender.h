#pragma once

// The prioritized sender of this client as the streams see it: calls the command's send
// notification, then sends the command with copies of its handlers at once, while its remote
// sender exists. Counts the commands it was handed.

#include "Core/Network/DadiVor/Meeting/IPrioritizedSender.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommand.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <boost/weak_ptr.hpp>

#include <atomic>
#include <mutex>
#include <vector>

namespace DadiVorTests
{

class FakePrioritizedSender : public kxdadivor::IPrioritizedSender
{
public:
  explicit FakePrioritizedSender(const boost::shared_ptr<kxdadivor::IRemoteSender>& remote)
    : m_Remote(remote)
  {
  }

  void SendCommand(const boost::shared_ptr<kxdadivor::PrioritizedCommand>& command) override
  {
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      m_Handed.push_back(command.get());
    }
    const boost::shared_ptr<kxdadivor::IRemoteSender> remote = m_Remote.lock();
    if (!remote)
      return;
    if (command->sendNotification)
      command->sendNotification();
    remote->SendCmd(command->command, command->handler, command->ackHandler, kxhelper::CarrierType::BestCarrier);
  }
  boost::shared_ptr<kxdadivor::IRemoteSender> GetRemoteSender() const override { return m_Remote.lock(); }

  // Identities of the prioritized commands handed over, in order (never dereferenced).
  std::vector<const kxdadivor::PrioritizedCommand*> Handed() const
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Handed;
  }

private:
  boost::weak_ptr<kxdadivor::IRemoteSender> m_Remote;
  mutable std::mutex m_Lock;
  std::vector<const kxdadivor::PrioritizedCommand*> m_Handed;
};

} // namespace DadiVorTests
