#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkTransport.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/RoutedCommand/RCmdAckContent.h"

#include <boost/core/noncopyable.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/optional/optional.hpp>
#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace kxencrypt
{

class ICommandSymDecryptor;
class ICommandSymEncryptor;
class ICryptoKey;
class IRandomSource;
class KeepAliveEncryptionSettings;

// The protected traffic of one finished handshake: every payload travels as a SecurePacket
// (type 11) around an encrypted SecurePacketPayload (type 12) with sender, target and serial
// number; received packets are checked against a window of serial numbers and their answers go
// back encrypted inside the acknowledgement.
class SecureNetworkEncryption : public ISecureNetworkTransport,
                                public boost::enable_shared_from_this<SecureNetworkEncryption>,
                                private boost::noncopyable
{
public:
  using DecryptorFunction =
      std::function<boost::shared_ptr<ICommandSymDecryptor>(uint32_t, const boost::shared_ptr<ICryptoKey>&)>;
  using EncryptorFunction =
      std::function<boost::shared_ptr<ICommandSymEncryptor>(uint32_t, const boost::shared_ptr<ICryptoKey>&)>;

  static constexpr uint32_t MaximumSerialNumberGap = 10;

  SecureNetworkEncryption(boost::shared_ptr<ISecureNetworkTransport> inner,
                          const boost::shared_ptr<const KeepAliveEncryptionSettings>& settings,
                          boost::shared_ptr<IRandomSource> random, const DecryptorFunction& decryptorFunction,
                          const EncryptorFunction& encryptorFunction);
  ~SecureNetworkEncryption() override;

  void SendPacket(uint32_t targetId, uint32_t senderId, boost::shared_ptr<IPayload> payload, AnswerCallback callback,
                  Context context) override;
  boost::signals2::connection RegisterReceiveCallback(const ReceiveCallback& callback) override;

private:
  std::optional<kxhelper::ByteArrayTuple> EncryptSecurePacket(const kxhelper::BCommand& securePacketPayload) const;
  // The SecurePacket itself, for the send path (no serialize and parse round trip).
  std::optional<kxhelper::BCommand> MakeSecurePacket(const kxhelper::BCommand& securePacketPayload) const;
  std::optional<kxhelper::BCommand> DecryptSecurePacket(const kxhelper::BCommand& securePacket) const;
  void ReceivePacket(const boost::system::error_code& error, const boost::shared_ptr<IPayload>& payload, uint32_t a,
                     uint32_t b, const boost::shared_ptr<kxhelper::CRCmdAck>& ack, Context context);
  void HandleReceivedSecurePacketPayloadMessage(const kxhelper::BCommand& securePacketPayload,
                                                const boost::shared_ptr<kxhelper::CRCmdAck>& ack, Context context);
  void ReceiveAckCallback(const AnswerCallback& callback, uint32_t serialNumber, const boost::system::error_code& error,
                          const boost::shared_ptr<IPayload>& payload, Context context) const;
  void FillAckContent(uint32_t senderId, uint32_t targetId, uint32_t serialNumber, kxhelper::RCmdAckContent& content);
  void EmitError(uint32_t a, uint32_t b, const Context& context);
  bool IsRemoteId(uint32_t id) const;

  const boost::shared_ptr<ISecureNetworkTransport> m_Inner;
  const boost::shared_ptr<IRandomSource> m_Random;
  boost::shared_ptr<ICommandSymDecryptor> m_Decryptor;
  boost::shared_ptr<ICommandSymEncryptor> m_Encryptor;
  const uint32_t m_RemoteID;
  const uint32_t m_RemoteConnectionID;
  const std::vector<uint32_t> m_RemoteIDs;
  const uint32_t m_ClientAuthentication;
  uint32_t m_LastReceivedSerialNumber;
  uint32_t m_NextSendSerialNumber;
  boost::optional<boost::signals2::connection> m_InnerRegistration;
  boost::signals2::signal<void(const boost::system::error_code&, boost::shared_ptr<IPayload>, uint32_t, uint32_t,
                               boost::shared_ptr<kxhelper::CRCmdAck>, Context)>
      m_ReceiveSignal;

  // The packet of the last received serial number has been handled: a repetition (a resend
  // after a lost acknowledgement, or a replay) is answered again, never delivered again.
  std::mutex m_AnswerMutex;
  bool m_LastHandled = false;
  std::optional<kxhelper::RCmdAckContent> m_LastAnswer;
};

} // namespace kxencrypt
