#pragma once

#include "Core/Encryption/Handshake/Context.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxhelper
{
class CRCmdAck;
}

namespace kxencrypt
{

class IPayload;

// One received payload as the receivers of the secure network pass it on.
struct ReceiveCallbackData
{
  uint32_t senderID = 0;
  uint32_t targetID = 0;
  boost::shared_ptr<IPayload> payload;
  uint32_t serialNumber = 0;
  boost::shared_ptr<kxhelper::CRCmdAck> acknowledgement;
  Context context;
};

} // namespace kxencrypt
