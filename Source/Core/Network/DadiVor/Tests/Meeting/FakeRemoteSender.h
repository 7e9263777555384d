#pragma once

// A participant's remote sender for stream tests: records every command, decodes meeting-control
// commands, and completes each send's handlers at once with a settable result.

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <boost/system/error_code.hpp>

#include <mutex>
#include <vector>

namespace DadiVorTests
{

class FakeRemoteSender : public kxdadivor::IRemoteSender
{
public:
  explicit FakeRemoteSender(uint64_t number = 1)
    : m_Number(number)
  {
  }

  void SendCmd(const kxhelper::CCommand& command, const kxdadivor::SendHandler& handler,
               const kxdadivor::SendHandler& ackHandler, kxhelper::CarrierType carrierType) override
  {
    boost::system::error_code result;
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      m_Sent.push_back(command);
      m_CarrierTypes.push_back(carrierType);
      result = sendResult;
    }
    if (handler)
      handler(result);
    if (ackHandler)
      ackHandler(result);
  }
  uint64_t GetRemoteSessionNumber() const override { return m_Number; }

  std::vector<kxhelper::CCommand> Sent() const
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Sent;
  }
  // The meeting commands among the sent ones, in order.
  std::vector<kxhelper::BCommand> MeetingCommands() const
  {
    std::vector<kxhelper::BCommand> commands;
    for (const auto& command : Sent())
    {
      if (command.type != kxhelper::CMD_MEETING_CONTROL)
        continue;
      kxhelper::BCommand decoded;
      decoded.Deserialize(command.GetData(), command.length);
      commands.push_back(decoded);
    }
    return commands;
  }
  std::vector<kxhelper::CCommand> DataCommands() const
  {
    std::vector<kxhelper::CCommand> commands;
    for (const auto& command : Sent())
      if (command.type != kxhelper::CMD_MEETING_CONTROL)
        commands.push_back(command);
    return commands;
  }
  std::vector<kxhelper::CarrierType> CarrierTypes() const
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_CarrierTypes;
  }
  void Clear()
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Sent.clear();
    m_CarrierTypes.clear();
  }

  boost::system::error_code sendResult;

private:
  uint64_t m_Number;
  mutable std::mutex m_Lock;
  std::vector<kxhelper::CCommand> m_Sent;
  std::vector<kxhelper::CarrierType> m_CarrierTypes;
};

} // namespace DadiVorTests
