#pragma once

// The remote session as the connections and carriers see it. Only the operations that the
// connection and carrier layers call are declared yet; the remote session itself (and the rest
// of its operations) comes with the remote-session library, which implements this interface.

#include <boost/enable_shared_from_this.hpp>
#include <boost/noncopyable.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kxdadivor
{

class IProcessCommandHandler;
class CarrierProducerContainer;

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

std::wstring SessionTypeToString(uint64_t type);
std::wstring DirectionToString(uint64_t direction);

class IRemoteSession : public boost::enable_shared_from_this<IRemoteSession>, private boost::noncopyable
{
public:
  // What a remote session is made with; connection factories only pass it through.
  struct InternalStateFactory
  {
    std::function<std::unique_ptr<IProcessCommandHandler>(IRemoteSession&)> CreateCommandHandler;
    std::function<std::unique_ptr<CarrierProducerContainer>(IRemoteSession&)> CreateCarrierProducers;
  };

  virtual ~IRemoteSession();

  virtual uint64_t GetRemoteSessionNumber() const = 0;
  virtual uint32_t GetClientID() const = 0;
  virtual SessionType GetSessionType() const = 0;
  virtual Direction GetDirection() const = 0;
};

} // namespace kxdadivor
