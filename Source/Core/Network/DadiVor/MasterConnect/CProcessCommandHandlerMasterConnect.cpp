#include "Core/Network/DadiVor/MasterConnect/CProcessCommandHandlerMasterConnect.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Encryption/CEncryption.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/MachineIdentity/MID.h"
#include "Core/Helper/MasterRequests/MasterResponse.h"
#include "Core/Helper/MasterServerSelection/MasterServerSelection.h"
#include "Core/Helper/Proxy/ProxyOptions.h"
#include "Core/Helper/Settings/SettingsKeyTables.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/Carrier/CarrierProducerContainer.h"
#include "Core/Network/DadiVor/ReceivedPayloadSize.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnectionBase.h"
#include "Core/Network/DadiVor/Tcp/ConnectResult.h"

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>
#include <sstream>

namespace kxdadivor
{

namespace CProcessCommandHandlerMasterConnectDetail
{

const char BinarySeparator[] = "&Binary=";
constexpr size_t BinarySeparatorLength = sizeof(BinarySeparator) - 1;

boost::shared_ptr<kxhelper::CEncryption> s_MasterEncryption;

struct Seams
{
  std::mutex mutex;
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory;
  CProcessCommandHandlerMasterConnect::CarrierProducersFactory carrierProducers;
};

Seams& TheSeams()
{
  static Seams seams;
  return seams;
}

bool IsConnectionKindWithConnection(int32_t kind)
{
  return kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 8;
}

void PostResult(const CProcessCommandHandlerMasterConnect::ResponseCallback& callback, int32_t code)
{
  if (!callback)
    return;
  boost::asio::post(kxasyncwrapper::GetDefaultIOService(),
                    [callback, code]() { callback(kxhelper::MasterResponse(code, std::wstring())); });
}

std::wstring AddressText(const boost::asio::ip::address& address)
{
  boost::system::error_code error;
  const std::string text = address.to_string(error);
  return error ? std::wstring() : kxstd::Utf8ToWString(text);
}

} // namespace CProcessCommandHandlerMasterConnectDetail

CProcessCommandHandlerMasterConnect::CProcessCommandHandlerMasterConnect(
    IRemoteSession& session, ResponseCallback callback, const kxhelper::MasterCommand& command,
    const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory)
  : IProcessCommandHandler(session)
  , m_Callback(std::move(callback))
  , m_Command(command)
  , m_Timer((timerFactory
                 ? timerFactory
                 : boost::make_shared<kxasyncwrapper::AsioDeadlineTimerFactory>(kxasyncwrapper::GetDefaultIOService()))
                ->CreateTimer())
{
}

CProcessCommandHandlerMasterConnect::~CProcessCommandHandlerMasterConnect() = default;

void CProcessCommandHandlerMasterConnect::SetTimerFactory(
    const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory)
{
  auto& seams = CProcessCommandHandlerMasterConnectDetail::TheSeams();
  std::lock_guard<std::mutex> lock(seams.mutex);
  seams.timerFactory = timerFactory;
}

void CProcessCommandHandlerMasterConnect::SetCarrierProducersFactory(CarrierProducersFactory factory)
{
  auto& seams = CProcessCommandHandlerMasterConnectDetail::TheSeams();
  std::lock_guard<std::mutex> lock(seams.mutex);
  seams.carrierProducers = std::move(factory);
}

uint16_t CProcessCommandHandlerMasterConnect::GetDefaultPort(int32_t connectionKind)
{
  switch (connectionKind)
  {
  case 1:
    return 5938;
  case 2:
  case 8:
    return 80;
  case 3:
    return 843;
  case 4:
    return 443;
  case 5:
    return 5937;
  case 6:
    return 5936;
  default:
    return 0;
  }
}

boost::shared_ptr<IRemoteSession> CProcessCommandHandlerMasterConnect::CreateMasterConnect(
    ResponseCallback callback, const kxhelper::MasterCommand& command, const int32_t* connectionKind,
    const boost::optional<kxhelper::ProxyOptions>& proxy, bool encrypt)
{
  namespace Detail = CProcessCommandHandlerMasterConnectDetail;
  const int32_t kind = connectionKind ? *connectionKind : 0;
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory;
  CarrierProducersFactory carrierProducers;
  {
    auto& seams = Detail::TheSeams();
    std::lock_guard<std::mutex> lock(seams.mutex);
    timerFactory = seams.timerFactory;
    carrierProducers = seams.carrierProducers;
  }
  // Kinds without a connection would leave the request without any result: fail it as one whose
  // connection could not be made.
  if (!Detail::IsConnectionKindWithConnection(kind) || !carrierProducers)
  {
    kxhelper::LogF(200, L"CProcessCommandHandlerMasterConnect::CreateMasterConnect(): No connection for kind %1%",
                   kind);
    Detail::PostResult(callback, ResultNoConnection);
    return {};
  }

  IRemoteSession::InternalStateFactory factory;
  factory.CreateCommandHandler = [callback, command, timerFactory](IRemoteSession& session) {
    return std::unique_ptr<IProcessCommandHandler>(
        std::make_unique<CProcessCommandHandlerMasterConnect>(session, callback, command, timerFactory));
  };
  factory.CreateCarrierProducers = carrierProducers;
  boost::shared_ptr<CTcpConnectionBase> connection;
  try
  {
    connection = CTcpConnectionBase::CreateConnectionOutgoing(static_cast<uint32_t>(kind == 8 ? 2 : kind),
                                                              SessionType_MasterConnect, factory);
  }
  catch (const kxstd::CException& exception)
  {
    kxhelper::LogF(200, L"CProcessCommandHandlerMasterConnect::CreateMasterConnect(): %1%",
                   kxstd::Utf8ToWString(exception.what()));
  }
  const boost::shared_ptr<IRemoteSession> session = connection ? connection->GetRemoteSession() : nullptr;
  if (!session)
  {
    Detail::PostResult(callback, ResultNoConnection);
    return {};
  }

  int32_t clientId = 0;
  std::wstring gateway;
  if (const boost::shared_ptr<AsioSettings> settings = GetAsioSettings())
  {
    clientId = settings->GetClientID();
    gateway = settings->GetString(kxhelper::SettingsKeys::Gatewayname);
  }
  const std::wstring host = kxhelper::GetMasterServerName(clientId, gateway, false);
  const uint16_t port = GetDefaultPort(kind);

  auto& handler = static_cast<CProcessCommandHandlerMasterConnect&>(session->GetCommandHandler());
  kxasyncwrapper::IStrand* strand = handler.m_Strand;
  connection->Connect(
      kxstd::WStringToUtf8(host), port, proxy,
      [strand, &handler, encrypt, session](ConnectResult result) {
        strand->Post([&handler, result, encrypt, session]() { handler.HandleMasterConnect(result, encrypt, session); });
      },
      5);

  std::wostringstream proxyText;
  if (proxy)
    proxyText << *proxy;
  kxhelper::LogF(100,
                 L"CProcessCommandHandlerMasterConnect[%1%]::CreateMasterConnect(): %2%:%3%, Connection %4%, "
                 L"proxy='%5%'",
                 session->GetRemoteSessionNumber(), host, port, connection->GetID(), proxyText.str());
  return session;
}

void CProcessCommandHandlerMasterConnect::InitMasterEncryption()
{
  // Only the local settings choose the keys; nothing that arrives from outside reaches here.
  bool useTestKeys = false;
  if (const boost::shared_ptr<AsioSettings> settings = GetAsioSettings())
    useTestKeys = settings->GetBool(kxhelper::SettingsKeys::UseTestMasterKeys);
  const boost::shared_ptr<kxhelper::CEncryption> encryption = boost::make_shared<kxhelper::CEncryption>();
  encryption->SetBuiltInPartnerKeys(useTestKeys);
  boost::atomic_store(&CProcessCommandHandlerMasterConnectDetail::s_MasterEncryption, encryption);
}

boost::shared_ptr<kxhelper::CEncryption> CProcessCommandHandlerMasterConnect::GetMasterEncryption()
{
  return boost::atomic_load(&CProcessCommandHandlerMasterConnectDetail::s_MasterEncryption);
}

std::vector<unsigned char> CProcessCommandHandlerMasterConnect::BuildPlainPayload(kxhelper::MasterCommand& command)
{
  namespace Detail = CProcessCommandHandlerMasterConnectDetail;
  const std::string text = kxstd::WStringToUtf8(command.ToString());
  std::vector<unsigned char> payload(text.begin(), text.end());
  if (command.GetDataLength() != 0 && command.GetData())
  {
    payload.insert(payload.end(), Detail::BinarySeparator, Detail::BinarySeparator + Detail::BinarySeparatorLength);
    payload.insert(payload.end(), command.GetData(), command.GetData() + command.GetDataLength());
  }
  return payload;
}

bool CProcessCommandHandlerMasterConnect::ParseMasterResponse(const unsigned char* bytes, size_t size,
                                                              kxhelper::MasterResponse& response)
{
  namespace Detail = CProcessCommandHandlerMasterConnectDetail;
  response = kxhelper::MasterResponse(ResultUnreadable, std::wstring());
  const unsigned char* end = bytes + size;
  const unsigned char* at = size == 0 ? end : std::find(bytes, end, static_cast<unsigned char>('@'));
  if (at == end)
    return false;
  int32_t code = 0;
  const char* first = reinterpret_cast<const char*>(bytes);
  const char* last = reinterpret_cast<const char*>(at);
  const std::from_chars_result parsed = std::from_chars(first, last, code, 10);
  if (first == last || parsed.ec != std::errc() || parsed.ptr != last)
    return true;
  response.ErrorCode = code;
  const unsigned char* rest = at + 1;
  const unsigned char* restEnd = end;
  const unsigned char* separator =
      std::find_end(rest, end, Detail::BinarySeparator, Detail::BinarySeparator + Detail::BinarySeparatorLength);
  if (separator != end)
  {
    const unsigned char* binary = separator + Detail::BinarySeparatorLength;
    response.SetData(binary, static_cast<uint32_t>(end - binary));
    restEnd = separator;
  }
  response.Text = kxstd::Utf8ToWString(std::string(rest, restEnd));
  return true;
}

void CProcessCommandHandlerMasterConnect::Deliver(kxhelper::MasterResponse&& response)
{
  m_Decided = true;
  ResponseCallback callback;
  callback.swap(m_Callback);
  if (callback)
    callback(response);
}

void CProcessCommandHandlerMasterConnect::Deliver(int32_t code)
{
  Deliver(kxhelper::MasterResponse(code, std::wstring()));
}

void CProcessCommandHandlerMasterConnect::HandleMasterConnect(ConnectResult result, bool encrypt,
                                                              const boost::shared_ptr<IRemoteSession>& session)
{
  const uint64_t number = m_Session.GetRemoteSessionNumber();
  if (result != ConnectResult::Connected)
  {
    kxhelper::LogF(200, L"CProcessCommandHandlerMasterConnect[%1%]::HandleMasterConnect(): MasterConnect to %2% failed",
                   number,
                   CProcessCommandHandlerMasterConnectDetail::AddressText(
                       m_Session.GetRemoteAddress(kxhelper::CarrierType::Router)));
    kxhelper::MarkMasterServerFailed();
    Deliver(ResultNoConnection);
    CancelTimers();
    return;
  }
  // The session ended meanwhile and said so.
  if (m_Decided)
    return;
  if (m_Session.IsRouterCarrierEnding())
  {
    kxhelper::LogF(100,
                   L"CProcessCommandHandlerMasterConnect[%1%]::HandleMasterConnect(): RemoteSession is already ending",
                   number);
    return;
  }

  if (const boost::shared_ptr<AsioSettings> settings = GetAsioSettings())
  {
    m_Command.SetParam(L"ID", std::to_wstring(settings->GetClientID()), false);
    m_Command.SetParam(L"V", settings->GetVersion(), false);
  }
  if (const boost::shared_ptr<kxhelper::MID> mid = kxhelper::GetCurrentMID())
  {
    try
    {
      m_Command.SetParam(L"MID", mid->GetMID(), false);
    }
    catch (const kxstd::CException&)
    {
      // No identifier of the current version yet: the master asks again.
    }
    m_Command.SetParam(L"MIDv", std::to_wstring(mid->GetMIDVersion()), false);
  }
  if (const boost::shared_ptr<AsioSettings> settings = GetAsioSettings())
    m_Command.SetParam(L"IC", std::to_wstring(settings->GetInt(kxhelper::SettingsKeys::ClientIC)), false);

  std::vector<unsigned char> payload = BuildPlainPayload(m_Command);
  uint16_t type = kxhelper::CMD_MASTERCOMMAND;
  if (encrypt)
  {
    // Never in clear what the caller asked to encrypt: without the object nothing is sent.
    const boost::shared_ptr<kxhelper::CEncryption> encryption = GetMasterEncryption();
    uint32_t length = static_cast<uint32_t>(payload.size());
    payload.resize(payload.size() + EncryptionGrowth);
    if (!encryption || encryption->EncryptAndSign(payload.data(), &length, static_cast<uint32_t>(payload.size())) !=
                           kxhelper::CEncryption::EnvelopeWritten)
    {
      kxhelper::LogF(300, L"CProcessCommandHandlerMasterConnect[%1%]::HandleMasterConnect(): EncryptAndSign() failed!",
                     number);
      m_Session.DisconnectAndEndSession(EndSessionReason);
      Deliver(ResultCryptoFailed);
      return;
    }
    payload.resize(length);
    type = kxhelper::CMD_MASTERCOMMAND_ENCRYPTED;
  }
  kxhelper::LogF(100, L"CProcessCommandHandlerMasterConnect[%1%]::HandleMasterConnect(): Sending MasterCommand %2%",
                 number, m_Command.ToString());
  m_Session.SendCmd(kxhelper::CCommand(type, payload.data(), payload.size()), SendHandler(), SendHandler(),
                    kxhelper::CarrierType::BestCarrier);
  if (const boost::shared_ptr<Carrier> carrier =
          boost::dynamic_pointer_cast<Carrier>(m_Session.GetCarrierIfStable(kxhelper::CarrierType::PrimaryCarrier)))
    carrier->StartRead();

  m_Timer->ExpiresFromNow(boost::posix_time::microseconds(CommandTimeoutMicroseconds));
  m_TimerArmed = true;
  kxasyncwrapper::IStrand* strand = m_Strand;
  m_Timer->AsyncWait([this, strand, session](const boost::system::error_code& error) {
    // A cancelled wait does nothing, not even reach for the handler.
    if (error)
      return;
    strand->Post([this, error, session]() { HandleMasterCommandTimeout(error, session); });
  });
}

void CProcessCommandHandlerMasterConnect::HandleMasterCommandTimeout(const boost::system::error_code& error,
                                                                     const boost::shared_ptr<IRemoteSession>&)
{
  if (error || m_Decided)
    return;
  m_TimerArmed = false;
  kxhelper::LogF(400,
                 L"CProcessCommandHandlerMasterConnect[%1%]::HandleMasterCommandTimeout(): MasterCommand timed out",
                 m_Session.GetRemoteSessionNumber());
  kxhelper::MarkMasterServerFailed();
  Deliver(ResultTimeout);
  m_Session.EndCarriers(true);
}

void CProcessCommandHandlerMasterConnect::CancelTimers()
{
  if (!m_TimerArmed)
    return;
  m_TimerArmed = false;
  boost::system::error_code ignored;
  m_Timer->CancelNoThrow(ignored);
}

void CProcessCommandHandlerMasterConnect::RemoteSessionEnded(const boost::shared_ptr<ICarrier>&, bool)
{
  Deliver(ResultSessionEnded);
}

void CProcessCommandHandlerMasterConnect::ReceivedMasterResponse(const kxhelper::CCommand& command)
{
  const uint64_t number = m_Session.GetRemoteSessionNumber();
  CancelTimers();
  // Whatever came, the request is answered: a time-out already on its way is late.
  m_Decided = true;
  const size_t size = ReceivedPayloadSize(command);
  std::vector<unsigned char> payload(command.GetData(), command.GetData() + size);
  if (command.type == kxhelper::CMD_MASTERRESPONSE_ENCRYPTED)
  {
    const boost::shared_ptr<kxhelper::CEncryption> encryption = GetMasterEncryption();
    uint32_t length = static_cast<uint32_t>(payload.size());
    if (!encryption ||
        encryption->DecryptAndVerifySign(payload.data(), &length, true) != kxhelper::CEncryption::EnvelopeDecrypted)
    {
      kxhelper::LogF(300,
                     L"CProcessCommandHandlerMasterConnect[%1%]::ReceivedMasterResponse(): DecryptAndVerifySign() "
                     L"failed!",
                     number);
      m_Session.DisconnectAndEndSession(EndSessionReason);
      Deliver(ResultCryptoFailed);
      return;
    }
    payload.resize(std::min<size_t>(length, payload.size()));
  }
  kxhelper::MasterResponse response;
  if (!ParseMasterResponse(payload.data(), payload.size(), response))
    kxhelper::LogF(300,
                   L"CProcessCommandHandlerMasterConnect[%1%]::ReceivedMasterResponse(): Wrong MasterResponse: %2%",
                   number, kxstd::Utf8ToWString(std::string(payload.begin(), payload.end())));
  else if (response.ErrorCode == kxhelper::MasterResponse::Answered)
    kxhelper::LogF(100,
                   L"CProcessCommandHandlerMasterConnect[%1%]::ReceivedMasterResponse(): Received MasterCommand %2%",
                   number, response.Text);
  m_Session.DisconnectAndEndSession(EndSessionReason);
  Deliver(std::move(response));
}

} // namespace kxdadivor
