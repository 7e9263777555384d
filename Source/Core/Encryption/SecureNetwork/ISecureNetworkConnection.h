#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkReceiver.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace kxhelper
{
class BCommand;
class CRCmdAck;
} // namespace kxhelper

namespace kxencrypt
{

class IPayload;
class ISecureNetworkConnectionMappable;

// One secure point-to-point connection to a peer.
class ISecureNetworkConnection : public ISecureNetworkReceiver
{
public:
  using AckCallback = std::function<void(const boost::system::error_code&, const kxhelper::BCommand&)>;

  virtual void Connect(const Context& context) = 0;
  virtual void Close() = 0;
  virtual void Receive(const kxhelper::BCommand& command, const boost::shared_ptr<kxhelper::CRCmdAck>& ack,
                       const Context& context) = 0;
  virtual void Send(uint32_t targetId, const boost::shared_ptr<IPayload>& payload, const AckCallback& callback,
                    const Context& context) = 0;
  virtual void CallWhenSettled(const std::function<void()>& callback) = 0;
  virtual uint32_t GetState() const = 0;
  virtual bool IsServer() const = 0;
  virtual bool Matches(const Context& context) const = 0;
  virtual uint64_t GetQueuedSendCount() const = 0;
  virtual kxhelper::ByteArrayTuple GetConnectionKeyMaterial() const = 0;
};

// What the connection map needs besides.
class ISecureNetworkConnectionMappable : public ISecureNetworkConnection
{
public:
  using StateChangedCallback = std::function<void(const boost::shared_ptr<ISecureNetworkConnectionMappable>&)>;

  virtual void SetStateChangedCallback(const StateChangedCallback& callback) = 0;
  virtual uint32_t GetRemoteID() const = 0;
  virtual std::vector<uint32_t> GetRemoteIDs() const = 0;
  virtual uint32_t GetConnectionID() const = 0;
  virtual void Reset() = 0;
};

} // namespace kxencrypt
