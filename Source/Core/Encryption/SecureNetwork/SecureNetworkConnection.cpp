#include "Core/Encryption/SecureNetwork/SecureNetworkConnection.h"

#include "Core/Encryption/Handshake/HandshakeInitializationData.h"
#include "Core/Encryption/Handshake/IEncryptionSettings.h"
#include "Core/Encryption/Handshake/KeepAliveEncryptionSettings.h"
#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Encryption/SecureNetwork/ByteArrayPayload.h"
#include "Core/Encryption/SecureNetwork/IHandshake.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkEncryptionFactory.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkPlattform.h"
#include "Core/Encryption/SecureNetwork/PacketQueueTransport.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkCommandMux.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkContextKeys.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkErrorCode.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkHelper.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkTransportError.h"
#include "Core/Encryption/SecureNetwork/SendQueueTransport.h"
#include "Core/Encryption/SecureNetwork/TransportAdapter.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <exception>

namespace kxencrypt
{

namespace
{
std::wstring PayloadText(const boost::shared_ptr<IPayload>& payload)
{
  if (const auto command = GetBCommandFromPayload(payload))
    return L"BCommandPayload " + command->ToString();
  if (const auto* bytes = dynamic_cast<const ByteArrayPayload*>(payload.get()))
    return L"ByteArrayPayload length=" + std::to_wstring(bytes->GetBytes().get<0>());
  return payload ? L"Payload" : L"empty payload";
}

bool IsResetCommand(const kxhelper::BCommand& command)
{
  return command.GetCommandClass() == 15 && command.GetCommandType() == 10;
}

std::wstring Wide(const std::string& text)
{
  return std::wstring(text.begin(), text.end());
}
} // namespace

boost::shared_ptr<SecureNetworkConnection> SecureNetworkConnection::Create(
    uint32_t remoteId, uint32_t connectionId, bool server, const boost::posix_time::time_duration& connectTimeout,
    boost::shared_ptr<ISecureNetworkPlattform> platform, boost::shared_ptr<ISecureNetworkTransport> transport,
    std::unique_ptr<ISecureNetworkHandshakeFactory> handshakeFactory,
    std::unique_ptr<ISecureNetworkEncryptionFactory> encryptionFactory, const Context& creationContext,
    SecureNetworkClientAuthenticationRequired clientAuthenticationRequired)
{
  auto connection = boost::make_shared<SecureNetworkConnection>(
      remoteId, connectionId, server, connectTimeout, std::move(platform), std::move(transport),
      std::move(handshakeFactory), std::move(encryptionFactory), creationContext, clientAuthenticationRequired);
  connection->Init();
  return connection;
}

SecureNetworkConnection::SecureNetworkConnection(uint32_t remoteId, uint32_t connectionId, bool server,
                                                 const boost::posix_time::time_duration& connectTimeout,
                                                 boost::shared_ptr<ISecureNetworkPlattform> platform,
                                                 boost::shared_ptr<ISecureNetworkTransport> transport,
                                                 std::unique_ptr<ISecureNetworkHandshakeFactory> handshakeFactory,
                                                 std::unique_ptr<ISecureNetworkEncryptionFactory> encryptionFactory,
                                                 const Context& creationContext,
                                                 SecureNetworkClientAuthenticationRequired clientAuthenticationRequired)
  : m_RemoteID(remoteId)
  , m_SettledCallbacks(std::vector<std::function<void()>>())
  , m_ConnectionID(connectionId)
  , m_Server(server)
  , m_ConnectTimeout(connectTimeout)
  , m_Platform(std::move(platform))
  , m_Transport(std::move(transport))
  , m_HandshakeFactory(std::move(handshakeFactory))
  , m_EncryptionFactory(std::move(encryptionFactory))
  , m_ClientAuthenticationRequired(clientAuthenticationRequired)
  , m_ClientAuthentication(creationContext.Find(ClientAuthenticationKey) ? creationContext.Get(ClientAuthenticationKey)
                                                                         : 0)
{
  if (connectTimeout.is_special() || !m_Platform || !m_Transport || !m_HandshakeFactory || !m_EncryptionFactory)
    std::terminate();
}

SecureNetworkConnection::~SecureNetworkConnection()
{
  m_HandshakeConnection.disconnect();
  m_SecurePacketConnection.disconnect();
  m_UnknownPacketConnection.disconnect();
}

void SecureNetworkConnection::Init()
{
  const boost::weak_ptr<SecureNetworkConnection> weak(shared_from_this());
  m_TransportAdapter =
      boost::make_shared<TransportAdapter>([weak](uint32_t target, uint32_t sender, boost::shared_ptr<IPayload> payload,
                                                  ISecureNetworkTransport::AnswerCallback callback, Context context) {
        if (const auto self = weak.lock())
          self->SendPacketToTransport(target, sender, std::move(payload), std::move(callback), std::move(context));
      });
  m_CommandMux = SecureNetworkCommandMux::Create(m_TransportAdapter);
  m_SendQueue = boost::make_shared<SendQueueTransport>();
  m_PacketQueue = PacketQueueTransport::Create(m_CommandMux->GetPacketTransport(), true);
  m_SecurePacketConnection = m_SendQueue->RegisterReceiveCallback(
      [weak](const boost::system::error_code& error, boost::shared_ptr<IPayload> payload, uint32_t serial,
             uint32_t sender, boost::shared_ptr<kxhelper::CRCmdAck> ack, Context context) {
        if (const auto self = weak.lock())
          self->HandleSecurePacket(error, payload, serial, sender, ack, context);
      });
  m_UnknownPacketConnection = m_CommandMux->RegisterUnknownPacketCallback(
      [weak](const boost::system::error_code& error, boost::shared_ptr<IPayload> payload, uint32_t, uint32_t,
             boost::shared_ptr<kxhelper::CRCmdAck>, Context context) {
        if (const auto self = weak.lock())
          self->HandleUnknownPacket(error, payload, context);
      });
}

std::wstring SecureNetworkConnection::GetDescription() const
{
  return L"[ remoteID: " + std::to_wstring(m_RemoteID.load()) + L" connection: " + std::to_wstring(m_ConnectionID) +
         L" remoteConnection: " + std::to_wstring(m_RemoteConnectionID.load()) + L" ]";
}

boost::signals2::connection SecureNetworkConnection::RegisterReceiveCallback(const Callback& callback)
{
  return m_ReceiveSignal.connect(callback);
}

void SecureNetworkConnection::Connect(const Context& context)
{
  boost::mutex::scoped_lock lock(m_Mutex);
  m_State = 2;
  StartHandshake(context);
}

void SecureNetworkConnection::StartHandshake(const Context& context)
{
  const HandshakeInitializationData data(context.Get(LocalIdKey), m_RemoteID, m_ConnectionID, m_ClientAuthentication);
  const auto transport = m_CommandMux->GetHandshakeTransport();
  m_HandshakeConnection.disconnect();
  m_Handshake = m_Server ? m_HandshakeFactory->CreateServerHandshake(transport, data, m_ClientAuthenticationRequired)
                         : m_HandshakeFactory->CreateClientHandshake(transport, data);
  const boost::weak_ptr<SecureNetworkConnection> weak(shared_from_this());
  m_HandshakeConnection =
      m_Handshake->RegisterResultCallback([weak, context](const boost::shared_ptr<const IEncryptionSettings>& settings,
                                                          const boost::system::error_code& error) {
        if (const auto self = weak.lock())
          self->HandshakeFinished(context, settings, error);
      });
  m_Handshake->Start(context);
}

void SecureNetworkConnection::HandshakeFinished(const Context& context,
                                                const boost::shared_ptr<const IEncryptionSettings>& settings,
                                                const boost::system::error_code& error)
{
  boost::mutex::scoped_lock lock(m_Mutex);
  m_HandshakeConnection.disconnect();
  const auto finished = std::move(m_Handshake);
  m_Handshake.reset();
  if (error || !settings || settings->GetType() != EncryptionSettingsType::KeepAlive)
  {
    const uint32_t before = m_State;
    m_State = 0;
    lock.unlock();
    const boost::system::error_code failure = error ? error : make_error_code(SecureNetworkErrorCode::InternalError);
    if (before == 3)
    {
      SendResetCommand(context);
      Reset();
      NotifyStateChanged();
      m_SendQueue->Cancel(failure);
    }
    else
    {
      NotifyStateChanged();
      RunSettledCallbacks();
      m_SendQueue->Cancel(failure);
    }
    return;
  }
  m_State = 4;
  lock.unlock();
  ApplyEncryptionSettings(boost::static_pointer_cast<const KeepAliveEncryptionSettings>(settings));
  NotifyStateChanged();
  RunSettledCallbacks();
  m_PacketQueue->Release();
}

void SecureNetworkConnection::ApplyEncryptionSettings(
    const boost::shared_ptr<const KeepAliveEncryptionSettings>& settings)
{
  {
    boost::mutex::scoped_lock lock(m_Mutex);
    m_RemoteID = settings->GetRemoteID();
    m_RemoteConnectionID = settings->GetRemoteConnectionID();
    m_RemoteIDs = settings->GetRemoteIDs();
    m_ConnectionKeyMaterial = settings->GetConnectionKeyMaterial();
  }
  m_SendQueue->SetTransport(m_EncryptionFactory->CreateEncryption(m_PacketQueue, settings));
}

void SecureNetworkConnection::Close()
{
  Reset();
  NotifyStateChanged();
  m_SendQueue->Cancel(make_error_code(SecureNetworkTransportError::FailedToSend));
}

void SecureNetworkConnection::Receive(const kxhelper::BCommand& command,
                                      const boost::shared_ptr<kxhelper::CRCmdAck>& ack, const Context& context)
{
  {
    boost::mutex::scoped_lock lock(m_Mutex);
    if (m_State == 1)
    {
      // The handshake needs this side's ID; a context without it comes from a caller's fault
      // and must not throw into the receive path.
      if (!context.Find(LocalIdKey))
      {
        kxhelper::LogF(300, L"SecureNetworkConnection::Receive: %1% context without local ID, command dropped (%2%)",
                       GetDescription(), command.ToString());
        return;
      }
      m_State = 3;
      StartHandshake(context);
      const boost::weak_ptr<SecureNetworkConnection> weak(shared_from_this());
      m_Platform->RegisterTimer(
          [weak]() {
            if (const auto self = weak.lock())
              self->CheckForConnectionTimeout();
          },
          m_ConnectTimeout);
    }
  }
  m_TransportAdapter->DeliverPacket(
      boost::system::error_code(),
      boost::make_shared<BCommandPayload>(boost::make_shared<const kxhelper::BCommand>(command)), 0, 0, ack, context);
}

void SecureNetworkConnection::Send(uint32_t targetId, const boost::shared_ptr<IPayload>& payload,
                                   const AckCallback& callback, const Context& context)
{
  m_SendQueue->SendPacket(targetId, context.Get(LocalIdKey), payload,
                          SecureNetworkHelper::RCommandToTransportAckCallback(callback), context);
}

void SecureNetworkConnection::SendPacketToTransport(
    uint32_t targetId, uint32_t senderId, boost::shared_ptr<IPayload> payload,
    std::function<void(const boost::system::error_code&, boost::shared_ptr<IPayload>, Context)> callback,
    Context context)
{
  {
    boost::mutex::scoped_lock lock(m_Mutex);
    if (m_State == 2)
      m_State = 3;
  }
  const auto converted = SecureNetworkHelper::TransportToRCommandAckCallback(callback, context);
  auto self = shared_from_this();
  const SecureNetworkHelper::RCommandAckCallback handler = [self, converted](const boost::system::error_code& error,
                                                                             const kxhelper::BCommand& answer) {
    self->SendCallbackHandler(converted, error, answer);
  };
  m_Transport->SendPacket(targetId, senderId, std::move(payload),
                          SecureNetworkHelper::RCommandToTransportAckCallback(handler), std::move(context));
}

void SecureNetworkConnection::SendCallbackHandler(
    const std::function<void(const boost::system::error_code&, const kxhelper::BCommand&)>& callback,
    const boost::system::error_code& error, const kxhelper::BCommand& answer)
{
  boost::system::error_code result = error;
  if (error)
  {
    const std::wstring name = Wide(error.category().name());
    const std::wstring message = Wide(error.message());
    kxhelper::LogF(100, L"SecureNetworkConnection::SendCallbackHandler(): %1%, Error: %2% (%3%)", GetDescription(),
                   name, message);
    kxhelper::LogF(100,
                   L"SecureNetworkConnection::SendCallbackHandler(): %1% Resetting connection due to error %2% (%3%)",
                   GetDescription(), name, message);
    ResetNotifyCancel(error);
  }
  else if (IsResetCommand(answer))
  {
    const auto flag = answer.GetParamByte(1);
    if (flag.first && flag.second != 0)
    {
      const auto code = answer.GetParamUInt(2);
      result = make_error_code(static_cast<SecureNetworkErrorCode>(code.first ? code.second : 5));
      kxhelper::LogF(100, L"SecureNetworkConnection::SendCallbackHandler(): %1%, Error: %2% (%3%)", GetDescription(),
                     Wide(result.category().name()), Wide(result.message()));
      ResetNotifyCancel(result);
    }
  }
  if (callback)
    callback(result, answer);
}

void SecureNetworkConnection::SendResetCommand(const Context& context)
{
  if (!context.Find(LocalIdKey))
  {
    kxhelper::LogF(300, L"SecureNetworkConnection::SendResetCommand: %1% context without local ID, no reset sent",
                   GetDescription());
    return;
  }
  m_Transport->SendPacket(m_RemoteID, context.Get(LocalIdKey),
                          boost::make_shared<BCommandPayload>(
                              boost::make_shared<const kxhelper::BCommand>(SecureNetworkHelper::MakeResetCommand(6))),
                          ISecureNetworkTransport::AnswerCallback(), context);
}

void SecureNetworkConnection::Fail(const kxhelper::BCommand& command, const Context& context)
{
  kxhelper::LogF(70, L"SecureNetworkConnection::Fail(): Resetting connection %1% due to Command %2%", GetDescription(),
                 command.ToString());
  SendResetCommand(context);
  ResetNotifyCancel(make_error_code(SecureNetworkErrorCode::ConnectionReset));
}

void SecureNetworkConnection::ResetNotifyCancel(const boost::system::error_code& error)
{
  Reset();
  NotifyStateChanged();
  m_SendQueue->Cancel(error);
}

void SecureNetworkConnection::CheckForConnectionTimeout()
{
  {
    boost::mutex::scoped_lock lock(m_Mutex);
    const uint32_t state = m_State;
    if (state == 0 || state == 4)
      return;
    kxhelper::LogF(100, L"SecureNetworkConnection::CheckForConnectionTimeout timeout state=%1% %2%", state,
                   GetDescription());
  }
  ResetNotifyCancel(make_error_code(SecureNetworkErrorCode::ConnectionError));
}

bool SecureNetworkConnection::IsLocalId(uint32_t id) const
{
  if (id == m_Platform->GetPortwellID())
    return true;
  const std::vector<uint32_t> ids = m_Platform->GetLocalIds();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void SecureNetworkConnection::HandleSecurePacket(const boost::system::error_code& error,
                                                 const boost::shared_ptr<IPayload>& payload, uint32_t serialNumber,
                                                 uint32_t senderId, const boost::shared_ptr<kxhelper::CRCmdAck>& ack,
                                                 const Context& context)
{
  if (error)
  {
    kxhelper::LogErrorCode(L"SecureNetworkConnection::HandleSecurePacket", error);
    return Fail(kxhelper::BCommand(), context);
  }
  // The peer may only reach this side's own IDs.
  const bool hasTarget = context.Find(TargetIdKey);
  const uint32_t targetId = hasTarget ? context.Get(TargetIdKey) : 0;
  if (!hasTarget || !IsLocalId(targetId))
  {
    kxhelper::LogF(200, L"SecureNetworkConnection::HandleSecurePacket: %1% packet for another target (%2%) dropped",
                   GetDescription(), targetId);
    return;
  }
  m_ReceiveSignal(ReceiveCallbackData{senderId, targetId, payload, serialNumber, ack, context});
}

void SecureNetworkConnection::HandleUnknownPacket(const boost::system::error_code& error,
                                                  const boost::shared_ptr<IPayload>& payload, const Context& context)
{
  if (error)
  {
    kxhelper::LogErrorCode(L"SecureNetworkConnection::HandleUnknownPacket", error);
    return Fail(kxhelper::BCommand(), context);
  }
  if (!payload)
  {
    kxhelper::LogF(300, L"SecureNetworkConnection::HandleUnknownPacket empty payload");
    return Fail(kxhelper::BCommand(), context);
  }
  const auto command = GetBCommandFromPayload(payload);
  if (!command)
  {
    kxhelper::LogF(300, L"SecureNetworkConnection::HandleUnknownPacket %1%", PayloadText(payload));
    return Fail(kxhelper::BCommand(), context);
  }
  if (IsResetCommand(*command))
  {
    const auto flag = command->GetParamByte(1);
    if (!flag.first || flag.second == 0)
      return;
    const auto code = command->GetParamUInt(2);
    const uint32_t value = code.first ? code.second : 5;
    kxhelper::LogF(300, L"SecureNetworkConnection::HandleUnknownPacket: %1% received critical error (%2%)",
                   GetDescription(), value);
    return ResetNotifyCancel(make_error_code(static_cast<SecureNetworkErrorCode>(value)));
  }
  kxhelper::LogF(300, L"SecureNetworkConnection::HandleUnknownPacket: %1% received unhandled command (%2%)",
                 GetDescription(), PayloadText(payload));
  Fail(*command, context);
}

void SecureNetworkConnection::NotifyStateChanged()
{
  StateChangedCallback callback;
  {
    boost::mutex::scoped_lock lock(m_Mutex);
    callback = m_StateChangedCallback;
  }
  if (callback)
    callback(shared_from_this());
}

void SecureNetworkConnection::RunSettledCallbacks()
{
  std::vector<std::function<void()>> callbacks;
  {
    boost::mutex::scoped_lock lock(m_Mutex);
    if ((m_State != 0 && m_State != 4) || !m_SettledCallbacks)
      return;
    callbacks.swap(*m_SettledCallbacks);
    m_SettledCallbacks = boost::none;
  }
  for (const auto& callback : callbacks)
    callback();
}

void SecureNetworkConnection::CallWhenSettled(const std::function<void()>& callback)
{
  if (callback)
  {
    boost::mutex::scoped_lock lock(m_Mutex);
    if (m_SettledCallbacks)
      m_SettledCallbacks->push_back(callback);
    else
    {
      lock.unlock();
      callback();
    }
  }
  RunSettledCallbacks();
}

uint32_t SecureNetworkConnection::GetState() const
{
  return m_State;
}

bool SecureNetworkConnection::IsServer() const
{
  return m_Server;
}

bool SecureNetworkConnection::Matches(const Context& context) const
{
  if (m_Server || m_State == 0)
    return false;
  const uint32_t value = context.Find(ClientAuthenticationKey) ? context.Get(ClientAuthenticationKey) : 0;
  return value == m_ClientAuthentication;
}

uint64_t SecureNetworkConnection::GetQueuedSendCount() const
{
  return m_SendQueue->GetQueuedCount();
}

kxhelper::ByteArrayTuple SecureNetworkConnection::GetConnectionKeyMaterial() const
{
  boost::mutex::scoped_lock lock(m_Mutex);
  return kxhelper::CopyByteArrayTuple(m_ConnectionKeyMaterial);
}

void SecureNetworkConnection::SetStateChangedCallback(const StateChangedCallback& callback)
{
  boost::mutex::scoped_lock lock(m_Mutex);
  m_StateChangedCallback = callback;
}

uint32_t SecureNetworkConnection::GetRemoteID() const
{
  return m_RemoteID;
}

std::vector<uint32_t> SecureNetworkConnection::GetRemoteIDs() const
{
  boost::mutex::scoped_lock lock(m_Mutex);
  return m_RemoteIDs;
}

uint32_t SecureNetworkConnection::GetConnectionID() const
{
  return m_ConnectionID;
}

void SecureNetworkConnection::Reset()
{
  {
    boost::mutex::scoped_lock lock(m_Mutex);
    m_State = 0;
    m_RemoteConnectionID = 0;
    m_RemoteIDs.clear();
  }
  RunSettledCallbacks();
}

} // namespace kxencrypt
