#pragma once

// The remote session as the carriers and the accept server see it: one logical link to one
// remote party, above one or more carriers. Only the operations that the carriers and the
// accept server call are declared here; the remote session itself, with the rest of its
// operations, comes with the remote-session library and implements this interface.

#include "Core/Helper/Carrier/CarrierType.h"

#include <boost/asio/ip/address.hpp>
#include <boost/core/noncopyable.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxasyncwrapper
{
class IStrand;
}

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class CarrierDeactivationState;
class CarrierProducerContainer;
class IProcessCommandHandler;

using SendHandler = std::function<void(const boost::system::error_code&)>;

enum SessionType : uint64_t
{
  SessionType_Unknown = 0,
  SessionType_MainKeepAliveConnection = 1,
  SessionType_KeepAliveConnection = 2,
  SessionType_RoutingSession = 3,
  SessionType_MasterConnect = 4,
  SessionType_Ping = 5,
  SessionType_KeepAliveRequest = 6,
};

enum Direction : uint64_t
{
  Dir_Unknown = 0,
  Dir_Incoming = 1,
  Dir_Outgoing = 2,
};

// The sending part of a remote session; other senders implement it too.
class IRemoteSender
{
public:
  virtual ~IRemoteSender();

  virtual void SendCmd(const kxhelper::CCommand& command, const SendHandler& handler, const SendHandler& ackHandler,
                       kxhelper::CarrierType carrierType) = 0;
  virtual uint64_t GetRemoteSessionNumber() const = 0;

  // Ending the session, as the UDP connection's loss control asks for it.
  virtual void DisconnectAndEndSession(int32_t reason) = 0;
};

class IRemoteSession : public IRemoteSender,
                       public boost::enable_shared_from_this<IRemoteSession>,
                       private boost::noncopyable
{
public:
  // The partner's CMD_IDENTIFY record: eight u32 fields (3 major, 4 minor protocol version,
  // 5 feature flags).
  using Identification = std::array<uint32_t, 8>;

  // Made for every incoming connection and passed on by whoever creates the session. Both
  // factories must be set once remote sessions are created; the accept server only carries it.
  struct InternalStateFactory
  {
    std::function<std::unique_ptr<IProcessCommandHandler>(IRemoteSession&)> CreateCommandHandler;
    std::function<std::unique_ptr<CarrierProducerContainer>(IRemoteSession&)> CreateCarrierProducers;
  };

  ~IRemoteSession() override;

  virtual uint32_t GetClientID() const = 0;
  virtual SessionType GetSessionType() const = 0;
  virtual Direction GetDirection() const = 0;
  virtual Identification GetIdentification() const = 0;
  // Session ID and reconnect check; zeros when none is assigned.
  virtual std::pair<uint32_t, uint16_t> GetSessionID() const = 0;
  virtual uint32_t GetReceiveBufferSize() const = 0;

  // The partner's feature bits.
  virtual void AddFeatureFlags(uint32_t flags) = 0;
  // True when all bits of the mask are set.
  virtual bool HasFeatureFlags(uint32_t mask) const = 0;
  virtual bool SupportsEndSession() const = 0;

  // Connection kind of the Router carrier (1 TCP, 2 HTTP, 3 UDP); 0 without one.
  virtual uint32_t GetCarrierConnectionType() const = 0;
  // Remote address of the carrier of that type; empty when there is none.
  virtual boost::asio::ip::address GetRemoteAddress(kxhelper::CarrierType carrierType) const = 0;

  virtual IProcessCommandHandler& GetCommandHandler() = 0;
  // A command a carrier of that type received and accepted; dispatched by command type.
  virtual void ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType) = 0;
  // A carrier of that type has ended; the session continues on its strand.
  virtual void CarrierEnded(kxhelper::CarrierType carrierType, const boost::shared_ptr<CarrierDeactivationState>& state,
                            bool endSession) = 0;
  // Serialises all carrier and sending work of the session.
  virtual kxasyncwrapper::IStrand& GetStrand() = 0;
};

// "SessionType_Unknown" ... "SessionType_KeepAliveRequest"; "SessionType_?" for other values.
std::wstring SessionTypeToString(uint64_t type);
// "Dir_Unknown", "Dir_Incoming", "Dir_Outgoing"; "Dir_?" for other values.
std::wstring DirectionToString(uint64_t direction);

} // namespace kxdadivor
