#pragma once

// A UDP connection for tests of its controls: records the control commands, resends,
// statistics and session ends it is asked for.

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Udp/Connection/IUdpConnection.h"

#include <map>
#include <vector>

namespace kxdadivortest
{

class FakeUdpConnection : public kxdadivor::IUdpConnection
{
public:
  uint64_t GetConnectionId() const override { return id; }
  bool IsStopped() const override { return stopped; }
  void SendCommand(const kxhelper::CCommand& command) override { commands.push_back(command); }
  void SendBuffer(const boost::shared_ptr<kxdadivor::IUdpCmdBuffer>& buffer) override { resent.push_back(buffer); }
  void AddStatistic(int counter, uint32_t amount) override { statistics[counter] += amount; }
  void UsePacketLossControl(int32_t version) override { usedVersions.push_back(version); }
  void EndRemoteSession(int32_t reason) override { endReasons.push_back(reason); }

  // The commands of one type, in order.
  std::vector<kxhelper::CCommand> CommandsOfType(uint16_t type) const
  {
    std::vector<kxhelper::CCommand> found;
    for (const auto& command : commands)
    {
      if (command.type == type)
      {
        found.push_back(command);
      }
    }
    return found;
  }

  uint64_t id = 11;
  bool stopped = false;
  std::vector<kxhelper::CCommand> commands;
  std::vector<boost::shared_ptr<kxdadivor::IUdpCmdBuffer>> resent;
  std::map<int, uint64_t> statistics;
  std::vector<int32_t> usedVersions;
  std::vector<int32_t> endReasons;
};

} // namespace kxdadivortest
