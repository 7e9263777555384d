#include "Core/Helper/SupportSession/RequestMessage.h"

#include "Core/Helper/BCommand/BCommand.h"

#include <boost/format.hpp>

namespace kxhelper
{

bool RequestMessage::IsValid() const
{
  return SupportSessionID.IsValid() && SupportSessionFlags != 0 && ConnectionMode != 0 &&
         ClientInfo.GetClientId() != 0 && !ClientInfo.GetMID().empty() && ClientInfo.GetVersion().IsValid();
}

BCommand RequestMessage::ToBCommand() const
{
  if (!IsValid())
    return BCommand();
  BCommand command(CommandType, CommandClass, nullptr);
  command.AddParamString(1, SupportSessionID.ToString());
  command.AddParamUInt(2, SupportSessionFlags);
  command.AddParamUInt(3, ConnectionMode);
  command.AddParamByteArray(4, ClientInfo.ToBCommand().Serialize());
  if (SmartAccess)
    command.AddParamByteArray(5, SmartAccess->ToBCommand().Serialize());
  return command;
}

std::wstring RequestMessage::ToString() const
{
  boost::wformat format(L"SupportSessionID %1%, SupportSessionFlags %2%, ConnectionMode %3%, %4%, %5%");
  format % SupportSessionID.ToString() % SupportSessionFlags % ConnectionMode % ClientInfo.ToString() %
      (SmartAccess ? SmartAccess->ToString() : std::wstring(L"NoSmartAccess"));
  return format.str();
}

} // namespace kxhelper
