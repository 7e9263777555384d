#pragma once

#include "Core/Helper/BCommand/BCommand.h"

#include <boost/shared_ptr.hpp>

namespace kxhelper
{
class CRCmdAck;
}

namespace kxconfiguration
{

// One command that arrived on the secure network for a subscribed command class, with the
// acknowledgement handle of the routed command when it carries one (empty otherwise).
struct SecureNetworkData
{
  kxhelper::BCommand command;
  boost::shared_ptr<kxhelper::CRCmdAck> ack;
};

} // namespace kxconfiguration
