#pragma once

// What a carrier hands to its remote session when it ends: a snapshot of the ended carrier that
// the session answers questions about that carrier type from. Written once by the ending
// carrier, then only read on the session's strand; no lock. The derived states of the stream and
// UDP carriers add the commands not yet delivered.

#include "Core/Helper/Carrier/CarrierType.h"
#include "Core/Network/DadiVor/Carrier/CarrierTransport.h"

#include <boost/asio/ip/address.hpp>
#include <boost/optional/optional.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class Carrier;
class IRemoteSession;

class CarrierDeactivationState
{
public:
  using SendHandler = std::function<void(const boost::system::error_code&)>;
  using SendHandlers = std::vector<SendHandler>;

  explicit CarrierDeactivationState(kxhelper::CarrierType carrierType);
  virtual ~CarrierDeactivationState();

  // Hands the commands the ended carrier had not delivered to the carrier that takes over, in
  // queue order. The base holds none.
  virtual void DiscloseStateToCarrier(const boost::shared_ptr<Carrier>& carrier);
  // The partner disclosed its own state for this carrier type; the session gives the log prefix.
  virtual void ProcessRemoteDeactivationState(const kxhelper::CCommand& command, IRemoteSession& session);
  // Drops the held commands and handlers without calling any handler.
  virtual void ClearState();

  kxhelper::CarrierType GetCarrierType() const { return m_CarrierType; }
  bool GetSupportsEndSession() const { return m_SupportsEndSession; }
  void SetSupportsEndSession(bool value) { m_SupportsEndSession = value; }
  bool GetShutdownGracefully() const { return m_ShutdownGracefully; }
  void SetShutdownGracefully(bool value) { m_ShutdownGracefully = value; }
  uint32_t GetEndSessionReason() const { return m_EndSessionReason; }
  void SetEndSessionReason(uint32_t value) { m_EndSessionReason = value; }
  boost::asio::ip::address GetRemoteAddress() const { return m_RemoteAddress; }
  void SetRemoteAddress(const boost::asio::ip::address& value) { m_RemoteAddress = value; }
  int32_t GetEndCause() const { return m_EndCause; }
  void SetEndCause(int32_t value) { m_EndCause = value; }
  bool GetReestablishAllowed() const { return m_ReestablishAllowed; }
  void SetReestablishAllowed(bool value) { m_ReestablishAllowed = value; }
  boost::optional<CarrierTransport> GetTransport() const { return m_Transport; }
  void SetTransport(CarrierTransport value) { m_Transport = value; }
  uint32_t GetReconnectCount() const { return m_ReconnectCount; }
  void SetReconnectCount(uint32_t value) { m_ReconnectCount = value; }

private:
  const kxhelper::CarrierType m_CarrierType;
  bool m_SupportsEndSession = false;
  bool m_ShutdownGracefully = false;
  uint32_t m_EndSessionReason = 0;
  boost::asio::ip::address m_RemoteAddress;
  int32_t m_EndCause = 0;
  bool m_ReestablishAllowed = false;
  boost::optional<CarrierTransport> m_Transport;
  uint32_t m_ReconnectCount = 0;
};

// Calls every non-empty handler in list order; the list may grow while it runs.
void InvokeSendHandlers(const CarrierDeactivationState::SendHandlers& handlers, const boost::system::error_code& error);

} // namespace kxdadivor
