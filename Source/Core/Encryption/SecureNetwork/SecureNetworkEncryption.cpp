#include "Core/Encryption/SecureNetwork/SecureNetworkEncryption.h"

#include "Core/Encryption/Handshake/ICommandSymDecryptor.h"
#include "Core/Encryption/Handshake/ICommandSymEncryptor.h"
#include "Core/Encryption/Handshake/KeepAliveEncryptionSettings.h"
#include "Core/Encryption/Random/IRandomSource.h"
#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Encryption/SecureNetwork/PayloadToByteArrayVisitor.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkContextKeys.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkHelper.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkTransportError.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <exception>

namespace kxencrypt
{

namespace
{
constexpr uint8_t SecurePacketType = 11;
constexpr uint8_t SecurePacketPayloadType = 12;

bool IsSecurePacket(const kxhelper::BCommand& command)
{
  return command.GetCommandClass() == 15 && command.GetCommandType() == SecurePacketType;
}

std::optional<kxhelper::BCommand> SecurePacketOf(const boost::shared_ptr<IPayload>& payload)
{
  auto command = GetBCommandFromPayload(payload);
  if (!command || !IsSecurePacket(*command))
    return std::nullopt;
  return command;
}

kxhelper::BCommand NewSecureCommand(uint8_t type)
{
  return kxhelper::BCommand(type, 15, boost::shared_ptr<const kxhelper::BCommand>());
}
} // namespace

SecureNetworkEncryption::SecureNetworkEncryption(boost::shared_ptr<ISecureNetworkTransport> inner,
                                                 const boost::shared_ptr<const KeepAliveEncryptionSettings>& settings,
                                                 boost::shared_ptr<IRandomSource> random,
                                                 const DecryptorFunction& decryptorFunction,
                                                 const EncryptorFunction& encryptorFunction)
  : m_Inner(std::move(inner))
  , m_Random(std::move(random))
  , m_Decryptor(decryptorFunction(settings->GetCipherType(), settings->GetConnectionKey()))
  , m_Encryptor(encryptorFunction(settings->GetCipherType(), settings->GetConnectionKey()))
  , m_RemoteID(settings->GetRemoteID())
  , m_RemoteConnectionID(settings->GetRemoteConnectionID())
  , m_RemoteIDs(settings->GetRemoteIDs())
  , m_ClientAuthentication(settings->GetClientAuthentication())
  , m_LastReceivedSerialNumber(settings->GetReceiveStartSerialNumber())
  , m_NextSendSerialNumber(settings->GetSendStartSerialNumber())
{
  if (!m_Inner || !m_Random || !m_Decryptor || !m_Encryptor)
    std::terminate();
}

SecureNetworkEncryption::~SecureNetworkEncryption()
{
  if (m_InnerRegistration)
    m_InnerRegistration->disconnect();
}

bool SecureNetworkEncryption::IsRemoteId(uint32_t id) const
{
  return std::binary_search(m_RemoteIDs.begin(), m_RemoteIDs.end(), id);
}

void SecureNetworkEncryption::SendPacket(uint32_t targetId, uint32_t senderId, boost::shared_ptr<IPayload> payload,
                                         AnswerCallback callback, Context context)
{
  const auto failed = make_error_code(SecureNetworkTransportError::FailedToSend);
  if (!IsRemoteId(targetId))
  {
    kxhelper::LogF(300, L"SecureNetworkEncryption::SendPacket: invalid target ID (%1%)", targetId);
    if (callback)
      callback(failed, boost::shared_ptr<IPayload>(), context);
    return;
  }
  const PayloadToByteArrayVisitor typed = PayloadToTypeAndBytes(payload);
  const uint32_t serialNumber = m_NextSendSerialNumber;
  kxhelper::BCommand securePayload = NewSecureCommand(SecurePacketPayloadType);
  securePayload.AddParamUInt(1, senderId);
  securePayload.AddParamUInt(2, targetId);
  securePayload.AddParamUInt(3, serialNumber);
  securePayload.AddParamUInt(4, typed.type);
  securePayload.AddParamByteArray(5, typed.bytes);
  const auto packet = MakeSecurePacket(securePayload);
  if (!packet)
  {
    if (callback)
      callback(failed, boost::shared_ptr<IPayload>(), context);
    return;
  }
  AnswerCallback ackCallback;
  if (callback)
  {
    auto self = shared_from_this();
    ackCallback = [self, callback, serialNumber](const boost::system::error_code& error,
                                                 boost::shared_ptr<IPayload> answer, Context answerContext) {
      self->ReceiveAckCallback(callback, serialNumber, error, answer, std::move(answerContext));
    };
  }
  m_Inner->SendPacket(
      m_RemoteID, senderId,
      boost::make_shared<BCommandPayload>(boost::make_shared<const kxhelper::BCommand>(std::move(*packet))),
      ackCallback, context);
  ++m_NextSendSerialNumber;
}

std::optional<kxhelper::ByteArrayTuple>
SecureNetworkEncryption::EncryptSecurePacket(const kxhelper::BCommand& securePacketPayload) const
{
  const auto packet = MakeSecurePacket(securePacketPayload);
  if (!packet)
    return std::nullopt;
  return packet->Serialize();
}

std::optional<kxhelper::BCommand>
SecureNetworkEncryption::MakeSecurePacket(const kxhelper::BCommand& securePacketPayload) const
{
  const auto encrypted = m_Encryptor->Encrypt(securePacketPayload, *m_Random);
  if (!encrypted)
  {
    kxhelper::LogF(300, L"SecureNetworkEncryption::EncryptSecurePacket: encryption of secure packet failed");
    return std::nullopt;
  }
  kxhelper::BCommand packet = NewSecureCommand(SecurePacketType);
  packet.AddParamByteArray(3, *encrypted);
  packet.AddParamByteArrayCopy(1, securePacketPayload.GetParam(1));
  packet.AddParamUInt(2, m_RemoteConnectionID);
  return packet;
}

std::optional<kxhelper::BCommand>
SecureNetworkEncryption::DecryptSecurePacket(const kxhelper::BCommand& securePacket) const
{
  auto decrypted = m_Decryptor->Decrypt(kxhelper::BCommand(securePacket), 3, *m_Random);
  if (!decrypted)
  {
    kxhelper::LogF(300, L"SecureNetworkEncryption::DecryptSecurePacket: decryption of payload failed");
    return std::nullopt;
  }
  if (decrypted->GetCommandClass() != 15 || decrypted->GetCommandType() != SecurePacketPayloadType)
  {
    // Decrypted peer content: only its class, type and length go to the log.
    kxhelper::LogF(300, L"SecureNetworkEncryption::DecryptSecurePacket: payload has invalid type (%1%)",
                   decrypted->ToString() + L" length=" + std::to_wstring(decrypted->GetSerializedSize()));
    return std::nullopt;
  }
  const uint32_t senderId = decrypted->GetParamUInt(1).second;
  if (!IsRemoteId(senderId))
  {
    kxhelper::LogF(200, L"SecureNetworkEncryption::DecryptSecurePacket: invalid sender ID (%1%)", senderId);
    return std::nullopt;
  }
  return decrypted;
}

boost::signals2::connection SecureNetworkEncryption::RegisterReceiveCallback(const ReceiveCallback& callback)
{
  if (!m_InnerRegistration)
  {
    const boost::weak_ptr<SecureNetworkEncryption> weak(shared_from_this());
    m_InnerRegistration = m_Inner->RegisterReceiveCallback(
        [weak](const boost::system::error_code& error, boost::shared_ptr<IPayload> payload, uint32_t a, uint32_t b,
               boost::shared_ptr<kxhelper::CRCmdAck> ack, Context context) {
          if (const auto self = weak.lock())
            self->ReceivePacket(error, payload, a, b, ack, std::move(context));
        });
  }
  return m_ReceiveSignal.connect(callback);
}

void SecureNetworkEncryption::EmitError(uint32_t a, uint32_t b, const Context& context)
{
  m_ReceiveSignal(make_error_code(SecureNetworkTransportError::InvalidData), boost::shared_ptr<IPayload>(), a, b,
                  SecureNetworkHelper::CreateNopRCmdAck(), context);
}

void SecureNetworkEncryption::ReceivePacket(const boost::system::error_code& error,
                                            const boost::shared_ptr<IPayload>& payload, uint32_t a, uint32_t b,
                                            const boost::shared_ptr<kxhelper::CRCmdAck>& ack, Context context)
{
  context.Set(ClientAuthenticationKey, m_ClientAuthentication);
  if (error)
  {
    m_ReceiveSignal(error, boost::shared_ptr<IPayload>(), a, b, SecureNetworkHelper::CreateNopRCmdAck(), context);
    return;
  }
  const auto packet = SecurePacketOf(payload);
  if (!packet)
    return EmitError(a, b, context);
  const auto securePayload = DecryptSecurePacket(*packet);
  if (!securePayload)
    return EmitError(a, b, context);
  const uint32_t serialNumber = securePayload->GetParamUInt(3).second;
  if (serialNumber - m_LastReceivedSerialNumber >= MaximumSerialNumberGap + 1)
  {
    kxhelper::LogF(200,
                   L"SecureNetworkEncryption::ReceivePacket: invalid serial number (%1%, expected %2%, maximum gap "
                   L"is %3%)",
                   serialNumber, m_LastReceivedSerialNumber, MaximumSerialNumberGap);
    return EmitError(a, b, context);
  }
  {
    std::unique_lock<std::mutex> lock(m_AnswerMutex);
    if (serialNumber == m_LastReceivedSerialNumber && m_LastHandled)
    {
      const std::optional<kxhelper::RCmdAckContent> answer = m_LastAnswer;
      lock.unlock();
      kxhelper::LogF(200, L"SecureNetworkEncryption::ReceivePacket: repeated serial number (%1%), answered again",
                     serialNumber);
      if (ack)
      {
        if (answer)
          ack->SetResult(answer->payload, answer->result);
        else
          ack->SetResult(kxhelper::ByteArrayTuple(), kxrcmd::AckSuccess);
      }
      return;
    }
  }
  HandleReceivedSecurePacketPayloadMessage(*securePayload, ack, context);
}

void SecureNetworkEncryption::HandleReceivedSecurePacketPayloadMessage(const kxhelper::BCommand& securePacketPayload,
                                                                       const boost::shared_ptr<kxhelper::CRCmdAck>& ack,
                                                                       Context context)
{
  const uint32_t serialNumber = securePacketPayload.GetParamUInt(3).second;
  const uint32_t senderId = securePacketPayload.GetParamUInt(1).second;
  const uint32_t targetId = securePacketPayload.GetParamUInt(2).second;
  {
    std::lock_guard<std::mutex> lock(m_AnswerMutex);
    m_LastReceivedSerialNumber = serialNumber;
    m_LastHandled = true;
    m_LastAnswer.reset();
  }
  const kxhelper::ByteArrayTuple bytes = securePacketPayload.GetParam(5);
  kxhelper::BCommand inner;
  if (inner.DeserializeExact(bytes) && inner.GetCommandClass() == 15 && inner.GetCommandType() == 21)
  {
    if (ack)
      ack->SetResult(kxhelper::ByteArrayTuple(), kxrcmd::AckSuccess);
    return;
  }
  const uint32_t type = securePacketPayload.GetParamUInt(4).second;
  if (type < 1 || type > 3)
  {
    kxhelper::LogF(200, L"SecureNetworkEncryption::HandleReceivedSecurePacketPayloadMessage: Invalid payload type %1%",
                   type);
    m_ReceiveSignal(make_error_code(SecureNetworkTransportError::InvalidData), boost::shared_ptr<IPayload>(),
                    serialNumber, senderId, SecureNetworkHelper::CreateNopRCmdAck(), context);
    return;
  }
  boost::shared_ptr<kxhelper::CRCmdAck> child;
  const boost::weak_ptr<SecureNetworkEncryption> weak(shared_from_this());
  const auto filler = [weak, senderId, targetId, serialNumber](kxhelper::RCmdAckContent& content) {
    if (const auto self = weak.lock())
      self->FillAckContent(senderId, targetId, serialNumber, content);
    else
      content.payload = kxhelper::ByteArrayTuple();
  };
  child = ack ? kxhelper::CRCmdAck::MakeDerivedAck(*ack, filler) : kxhelper::CRCmdAck::MakeAck(filler);
  context.Set(TargetIdKey, targetId);
  m_ReceiveSignal(boost::system::error_code(), PayloadFromTypeAndBytes(type, bytes), serialNumber, senderId, child,
                  context);
}

void SecureNetworkEncryption::FillAckContent(uint32_t senderId, uint32_t targetId, uint32_t serialNumber,
                                             kxhelper::RCmdAckContent& content)
{
  kxhelper::BCommand securePayload = NewSecureCommand(SecurePacketPayloadType);
  securePayload.AddParamUInt(1, targetId);
  securePayload.AddParamUInt(2, senderId);
  securePayload.AddParamUInt(3, serialNumber);
  const bool empty = content.payload.get<0>() == 0 || !content.payload.get<1>();
  securePayload.AddParamUInt(4, empty ? 3 : 2);
  securePayload.AddParamByteArray(5, content.payload);
  const auto packet = EncryptSecurePacket(securePayload);
  content.payload = packet ? *packet : kxhelper::ByteArrayTuple();
  std::lock_guard<std::mutex> lock(m_AnswerMutex);
  if (serialNumber == m_LastReceivedSerialNumber)
    m_LastAnswer = content;
}

void SecureNetworkEncryption::ReceiveAckCallback(const AnswerCallback& callback, uint32_t serialNumber,
                                                 const boost::system::error_code& error,
                                                 const boost::shared_ptr<IPayload>& payload, Context context) const
{
  context.Set(ClientAuthenticationKey, m_ClientAuthentication);
  const auto fail = [&] {
    callback(make_error_code(SecureNetworkTransportError::InvalidData), boost::shared_ptr<IPayload>(), context);
  };
  if (error)
    return callback(error, boost::shared_ptr<IPayload>(), context);
  if (!payload)
  {
    kxhelper::LogF(200, L"SecureNetworkEncryption::ReceiveAckCallback: empty payload in %1% packet", serialNumber);
    return fail();
  }
  const auto packet = SecurePacketOf(payload);
  if (!packet)
  {
    kxhelper::LogF(200, L"SecureNetworkEncryption::ReceiveAckCallback: payload is not a SecurePacket in %1% packet",
                   serialNumber);
    return fail();
  }
  const auto securePayload = DecryptSecurePacket(*packet);
  if (!securePayload)
  {
    kxhelper::LogF(200,
                   L"SecureNetworkEncryption::ReceiveAckCallback: SecurePacket contains an invalid "
                   L"SecurePacketPayload in %1% packet",
                   serialNumber);
    return fail();
  }
  const uint32_t answerSerial = securePayload->GetParamUInt(3).second;
  if (answerSerial != serialNumber)
  {
    kxhelper::LogF(200, L"SecureNetworkEncryption::ReceiveAckCallback: invalid serial number (%1%, expected %2%)",
                   answerSerial, serialNumber);
    return fail();
  }
  const uint32_t type = securePayload->GetParamUInt(4).second;
  if (type < 1 || type > 3)
  {
    kxhelper::LogF(200, L"SecureNetworkEncryption::ReceiveAckCallback: Unsupported payload type %1% in packet %2%",
                   type, serialNumber);
    return fail();
  }
  callback(boost::system::error_code(), PayloadFromTypeAndBytes(type, securePayload->GetParam(5)), context);
}

} // namespace kxencrypt
