#pragma once

// A hole-punching connector for tests of the UDP carrier producer: records its start, begin, stop
// and the commands it gets; the test reports its result. It can fail while it starts, as a
// connector whose socket cannot be opened does. Stop lets go of the result callable.

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Udp/Producer/IUdpCarrierConnector.h"

#include <functional>
#include <string>
#include <vector>

namespace DadiVorTests
{

class FakeUdpCarrierConnector : public kxdadivor::IUdpCarrierConnector
{
public:
  // Calls go to a log the test shares between connectors, as "v4 start", "v6 stop", ...
  FakeUdpCarrierConnector(std::vector<std::string>& log, bool activationFlag = false)
    : m_Log(log)
    , activationFlag(activationFlag)
  {
  }

  void Start(const boost::shared_ptr<kxdadivor::IRemoteSession>& startSession, bool startRoleFlag,
             ResultCallback startCallback, kxhelper::IPProtocol startFamily) override
  {
    session = startSession;
    roleFlag = startRoleFlag;
    callback = std::move(startCallback);
    family = startFamily;
    m_Log.push_back(Name() + " start");
    if (onStart)
      onStart();
  }
  void Begin() override
  {
    m_Log.push_back(Name() + " begin");
    if (failWhileStarting)
      Report(kxdadivor::ConnectResult::Failed);
  }
  void Stop() override
  {
    m_Log.push_back(Name() + " stop");
    callback = nullptr;
  }
  void ProcessCommand(const kxhelper::CCommand& command) override { commands.push_back(command.type); }
  bool GetActivationFlag() const override { return activationFlag; }

  void Report(kxdadivor::ConnectResult result, bool prepareSwitch = false,
              const boost::shared_ptr<kxdadivor::IUdpConnection>& connection = {})
  {
    if (callback)
      callback(result, prepareSwitch, connection);
  }
  std::string Name() const
  {
    return family == kxhelper::IPProtocolIPv6 ? "v6" : family == kxhelper::IPProtocolIPv4 ? "v4" : "v?";
  }

  boost::shared_ptr<kxdadivor::IRemoteSession> session;
  bool roleFlag = false;
  ResultCallback callback;
  kxhelper::IPProtocol family = kxhelper::IPProtocol(0);
  std::vector<uint16_t> commands;
  bool failWhileStarting = false;
  // Runs inside Start (another connector's result arriving from its strand meanwhile).
  std::function<void()> onStart;

private:
  std::vector<std::string>& m_Log;

public:
  bool activationFlag;
};

} // namespace DadiVorTests
