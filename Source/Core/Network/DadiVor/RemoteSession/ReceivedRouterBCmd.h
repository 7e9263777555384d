#pragma once

// A router BCommand as the relay hands it to the process command handler: who sent it to whom,
// the command, its acknowledgement (empty when the sender asked for none) and an address the
// relay leaves unspecified.

#include "Core/Helper/BCommand/BCommand.h"

#include <boost/asio/ip/address.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxhelper
{
class CRCmdAck;
}

namespace kxdadivor
{

struct ReceivedRouterBCmd
{
  uint32_t SenderID = 0;
  uint32_t TargetID = 0;
  kxhelper::BCommand Command;
  boost::shared_ptr<kxhelper::CRCmdAck> Ack;
  boost::asio::ip::address Address;
};

} // namespace kxdadivor
