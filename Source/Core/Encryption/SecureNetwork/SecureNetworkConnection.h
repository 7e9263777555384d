#pragma once

#include "Core/Encryption/Handshake/SecureNetworkClientAuthentication.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkConnection.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkHandshakeFactory.h"

#include <boost/core/noncopyable.hpp>
#include <boost/date_time/posix_time/posix_time_duration.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/optional/optional.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/thread/mutex.hpp>

#include <atomic>
#include <memory>
#include <string>

namespace kxencrypt
{

class IEncryptionSettings;
class IHandshake;
class ISecureNetworkEncryptionFactory;
class ISecureNetworkPlattform;
class ISecureNetworkTransport;
class KeepAliveEncryptionSettings;
class PacketQueueTransport;
class SecureNetworkCommandMux;
class SendQueueTransport;
class TransportAdapter;

// One secure connection to one peer: its handshake, its send queue until the handshake has
// finished, the secure packet encryption afterwards, and its resets.
class SecureNetworkConnection : public ISecureNetworkConnectionMappable,
                                public boost::enable_shared_from_this<SecureNetworkConnection>,
                                private boost::noncopyable
{
public:
  static boost::shared_ptr<SecureNetworkConnection>
  Create(uint32_t remoteId, uint32_t connectionId, bool server, const boost::posix_time::time_duration& connectTimeout,
         boost::shared_ptr<ISecureNetworkPlattform> platform, boost::shared_ptr<ISecureNetworkTransport> transport,
         std::unique_ptr<ISecureNetworkHandshakeFactory> handshakeFactory,
         std::unique_ptr<ISecureNetworkEncryptionFactory> encryptionFactory, const Context& creationContext,
         SecureNetworkClientAuthenticationRequired clientAuthenticationRequired);

  SecureNetworkConnection(uint32_t remoteId, uint32_t connectionId, bool server,
                          const boost::posix_time::time_duration& connectTimeout,
                          boost::shared_ptr<ISecureNetworkPlattform> platform,
                          boost::shared_ptr<ISecureNetworkTransport> transport,
                          std::unique_ptr<ISecureNetworkHandshakeFactory> handshakeFactory,
                          std::unique_ptr<ISecureNetworkEncryptionFactory> encryptionFactory,
                          const Context& creationContext,
                          SecureNetworkClientAuthenticationRequired clientAuthenticationRequired);
  ~SecureNetworkConnection() override;

  boost::signals2::connection RegisterReceiveCallback(const Callback& callback) override;
  void Connect(const Context& context) override;
  void Close() override;
  void Receive(const kxhelper::BCommand& command, const boost::shared_ptr<kxhelper::CRCmdAck>& ack,
               const Context& context) override;
  void Send(uint32_t targetId, const boost::shared_ptr<IPayload>& payload, const AckCallback& callback,
            const Context& context) override;
  void CallWhenSettled(const std::function<void()>& callback) override;
  uint32_t GetState() const override;
  bool IsServer() const override;
  bool Matches(const Context& context) const override;
  uint64_t GetQueuedSendCount() const override;
  kxhelper::ByteArrayTuple GetConnectionKeyMaterial() const override;
  void SetStateChangedCallback(const StateChangedCallback& callback) override;
  uint32_t GetRemoteID() const override;
  std::vector<uint32_t> GetRemoteIDs() const override;
  uint32_t GetConnectionID() const override;
  void Reset() override;

  std::wstring GetDescription() const;

private:
  void Init();
  void StartHandshake(const Context& context);
  void HandshakeFinished(const Context& context, const boost::shared_ptr<const IEncryptionSettings>& settings,
                         const boost::system::error_code& error);
  void ApplyEncryptionSettings(const boost::shared_ptr<const KeepAliveEncryptionSettings>& settings);
  void SendPacketToTransport(
      uint32_t targetId, uint32_t senderId, boost::shared_ptr<IPayload> payload,
      std::function<void(const boost::system::error_code&, boost::shared_ptr<IPayload>, Context)> callback,
      Context context);
  void
  SendCallbackHandler(const std::function<void(const boost::system::error_code&, const kxhelper::BCommand&)>& callback,
                      const boost::system::error_code& error, const kxhelper::BCommand& answer);
  void Fail(const kxhelper::BCommand& command, const Context& context);
  void SendResetCommand(const Context& context);
  void CheckForConnectionTimeout();
  void HandleSecurePacket(const boost::system::error_code& error, const boost::shared_ptr<IPayload>& payload,
                          uint32_t serialNumber, uint32_t senderId, const boost::shared_ptr<kxhelper::CRCmdAck>& ack,
                          const Context& context);
  void HandleUnknownPacket(const boost::system::error_code& error, const boost::shared_ptr<IPayload>& payload,
                           const Context& context);
  void ResetNotifyCancel(const boost::system::error_code& error);
  void NotifyStateChanged();
  void RunSettledCallbacks();
  bool IsLocalId(uint32_t id) const;

  StateChangedCallback m_StateChangedCallback;
  std::atomic<uint32_t> m_RemoteID;
  std::atomic<uint32_t> m_RemoteConnectionID{0};
  boost::optional<std::vector<std::function<void()>>> m_SettledCallbacks;
  std::vector<uint32_t> m_RemoteIDs;
  kxhelper::ByteArrayTuple m_ConnectionKeyMaterial;
  std::atomic<uint32_t> m_State{1};
  const uint32_t m_ConnectionID;
  const bool m_Server;
  mutable boost::mutex m_Mutex;
  boost::shared_ptr<TransportAdapter> m_TransportAdapter;
  boost::shared_ptr<SecureNetworkCommandMux> m_CommandMux;
  boost::shared_ptr<PacketQueueTransport> m_PacketQueue;
  boost::shared_ptr<SendQueueTransport> m_SendQueue;
  boost::shared_ptr<IHandshake> m_Handshake;
  boost::signals2::connection m_HandshakeConnection;
  boost::signals2::connection m_SecurePacketConnection;
  boost::signals2::connection m_UnknownPacketConnection;
  boost::signals2::signal<void(const ReceiveCallbackData&)> m_ReceiveSignal;
  const boost::posix_time::time_duration m_ConnectTimeout;
  const boost::shared_ptr<ISecureNetworkPlattform> m_Platform;
  const boost::shared_ptr<ISecureNetworkTransport> m_Transport;
  const std::unique_ptr<ISecureNetworkHandshakeFactory> m_HandshakeFactory;
  const std::unique_ptr<ISecureNetworkEncryptionFactory> m_EncryptionFactory;
  const SecureNetworkClientAuthenticationRequired m_ClientAuthenticationRequired;
  const SecureNetworkClientAuthentication m_ClientAuthentication;
};

} // namespace kxencrypt
