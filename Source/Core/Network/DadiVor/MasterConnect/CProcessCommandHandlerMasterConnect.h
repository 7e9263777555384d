#pragma once

// One request to the master server: a fresh connection, one master command (optionally
// encrypted and signed), at most 18 seconds for the response, the response or a local failure
// code handed to the caller's callback exactly once, and the connection ended. This is the
// command handler of that connection's remote session; CreateMasterConnect builds the whole
// request. The module also keeps the process-wide master encryption object.
//
// The connect completion, the received response, the session end and the time-out all run on the
// handler's strand, so the first of them decides and the callback fires once.

#include "Core/Helper/MasterRequests/MasterCommand.h"
#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"

#include <boost/optional/optional.hpp>
#include <boost/shared_ptr.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kxasyncwrapper
{
class IDeadlineTimer;
class IDeadlineTimerFactory;
} // namespace kxasyncwrapper

namespace kxhelper
{
class CEncryption;
class MasterResponse;
class ProxyOptions;
} // namespace kxhelper

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxdadivor
{

class CarrierProducerContainer;
enum class ConnectResult;

class CProcessCommandHandlerMasterConnect : public IProcessCommandHandler
{
public:
  using ResponseCallback = std::function<void(const kxhelper::MasterResponse&)>;

  // Result codes of this client's own.
  static constexpr int32_t ResultNoConnection = 10;
  static constexpr int32_t ResultSessionEnded = 11;
  static constexpr int32_t ResultTimeout = 14;
  static constexpr int32_t ResultCryptoFailed = 99;
  static constexpr int32_t ResultUnreadable = 100;
  static constexpr int32_t EndSessionReason = 11;
  static constexpr uint64_t CommandTimeoutMicroseconds = 18000000;
  // The encrypted form is at most this much longer than the plain one.
  static constexpr uint32_t EncryptionGrowth = 512;

  CProcessCommandHandlerMasterConnect(IRemoteSession& session, ResponseCallback callback,
                                      const kxhelper::MasterCommand& command,
                                      const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory);
  ~CProcessCommandHandlerMasterConnect() override;

  // connectionKind: the protocol numbers of the connection factories; the kinds that make no
  // connection fail the request with result 10 (posted). Empty on failure.
  static boost::shared_ptr<IRemoteSession>
  CreateMasterConnect(ResponseCallback callback, const kxhelper::MasterCommand& command, const int32_t* connectionKind,
                      const boost::optional<kxhelper::ProxyOptions>& proxy, bool encrypt);
  // A new master encryption object with the master keys the local "UseTestMasterKeys" chooses.
  static void InitMasterEncryption();
  // Empty before the first InitMasterEncryption.
  static boost::shared_ptr<kxhelper::CEncryption> GetMasterEncryption();
  // Where the handlers CreateMasterConnect makes take their timer (the I/O service's by default).
  static void SetTimerFactory(const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory);
  // The carrier producers of master sessions: the library's standard ones, installed by the
  // network start-up. Without them no master session can be made (result 10).
  using CarrierProducersFactory = std::function<std::unique_ptr<CarrierProducerContainer>(IRemoteSession&)>;
  static void SetCarrierProducersFactory(CarrierProducersFactory factory);
  // The default port of a connection kind; 0 for the kinds without one.
  static uint16_t GetDefaultPort(int32_t connectionKind);

  void RemoteSessionEnded(const boost::shared_ptr<ICarrier>& carrier, bool forced) override;
  void CancelTimers() override;
  void ReceivedMasterResponse(const kxhelper::CCommand& command) override;

  // On the strand.
  void HandleMasterConnect(ConnectResult result, bool encrypt, const boost::shared_ptr<IRemoteSession>& session);
  void HandleMasterCommandTimeout(const boost::system::error_code& error,
                                  const boost::shared_ptr<IRemoteSession>& session);

  // The request payload: the command's text in UTF-8, then "&Binary=" and the attachment when
  // there is one.
  static std::vector<unsigned char> BuildPlainPayload(kxhelper::MasterCommand& command);
  // Parses "code@text[&Binary=bytes]". False (code 100, nothing else) without "@".
  static bool ParseMasterResponse(const unsigned char* bytes, size_t size, kxhelper::MasterResponse& response);

private:
  void Deliver(kxhelper::MasterResponse&& response);
  void Deliver(int32_t code);

  ResponseCallback m_Callback;
  kxhelper::MasterCommand m_Command;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_Timer;
  bool m_TimerArmed = false;
  // A response or the end decided the request; a time-out that was already on its way is late.
  bool m_Decided = false;
};

} // namespace kxdadivor
