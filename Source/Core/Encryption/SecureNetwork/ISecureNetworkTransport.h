#pragma once

#include "Core/Encryption/Handshake/Context.h"
#include "Core/Helper/Observable/SignalConnectionFwd.h"

#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <functional>

namespace kxhelper
{
class CRCmdAck;
}

namespace kxencrypt
{

class IPayload;

// Every transport of the secure network. A send reports its outcome and the answer through the
// answer callback at most once (exactly once when one is given).
class ISecureNetworkTransport
{
public:
  using AnswerCallback = std::function<void(const boost::system::error_code&, boost::shared_ptr<IPayload>, Context)>;
  using ReceiveCallback =
      std::function<void(const boost::system::error_code&, boost::shared_ptr<IPayload>, uint32_t serialNumber,
                         uint32_t senderId, boost::shared_ptr<kxhelper::CRCmdAck>, Context)>;

  virtual ~ISecureNetworkTransport();
  virtual void SendPacket(uint32_t destinationId, uint32_t sourceId, boost::shared_ptr<IPayload> payload,
                          AnswerCallback callback, Context context) = 0;
  virtual boost::signals2::connection RegisterReceiveCallback(const ReceiveCallback& callback) = 0;
};

} // namespace kxencrypt
