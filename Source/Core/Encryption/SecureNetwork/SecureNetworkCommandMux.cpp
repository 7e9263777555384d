#include "Core/Encryption/SecureNetwork/SecureNetworkCommandMux.h"

#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Encryption/SecureNetwork/TransportAdapter.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/make_shared.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/thread/mutex.hpp>

#include <exception>

namespace kxencrypt
{

class SecureNetworkCommandMux::SecureNetworkCommandMuxImpl
{
public:
  explicit SecureNetworkCommandMuxImpl(boost::shared_ptr<ISecureNetworkTransport> lower)
    : lowerTransport(std::move(lower))
  {
    if (!lowerTransport)
      std::terminate();
  }
  ~SecureNetworkCommandMuxImpl() { lowerConnection.disconnect(); }

  void SendPacket(uint32_t target, uint32_t sender, boost::shared_ptr<IPayload> payload,
                  ISecureNetworkTransport::AnswerCallback callback, Context context)
  {
    boost::mutex::scoped_lock lock(sendMutex);
    lowerTransport->SendPacket(target, sender, std::move(payload), std::move(callback), std::move(context));
  }

  boost::mutex sendMutex;
  const boost::shared_ptr<ISecureNetworkTransport> lowerTransport;
  boost::weak_ptr<TransportAdapter> handshakeTransport;
  boost::weak_ptr<TransportAdapter> packetTransport;
  boost::signals2::connection lowerConnection;
  boost::signals2::signal<void(const boost::system::error_code&, boost::shared_ptr<IPayload>, uint32_t, uint32_t,
                               boost::shared_ptr<kxhelper::CRCmdAck>, Context)>
      unknownPacketSignal;
};

boost::shared_ptr<SecureNetworkCommandMux>
SecureNetworkCommandMux::Create(boost::shared_ptr<ISecureNetworkTransport> lower)
{
  auto impl = boost::make_shared<SecureNetworkCommandMuxImpl>(std::move(lower));
  auto mux = boost::make_shared<SecureNetworkCommandMux>(impl);
  const auto send = [impl](uint32_t target, uint32_t sender, boost::shared_ptr<IPayload> payload,
                           ISecureNetworkTransport::AnswerCallback callback, Context context) {
    impl->SendPacket(target, sender, std::move(payload), std::move(callback), std::move(context));
  };
  mux->m_HandshakeTransport = boost::make_shared<TransportAdapter>(send);
  impl->handshakeTransport = mux->m_HandshakeTransport;
  mux->m_PacketTransport = boost::make_shared<TransportAdapter>(send);
  impl->packetTransport = mux->m_PacketTransport;
  const boost::weak_ptr<SecureNetworkCommandMuxImpl> weak(impl);
  impl->lowerConnection = impl->lowerTransport->RegisterReceiveCallback(
      [weak](const boost::system::error_code& error, boost::shared_ptr<IPayload> payload, uint32_t a, uint32_t b,
             boost::shared_ptr<kxhelper::CRCmdAck> ack,
             Context context) { GetReceiverCallback(weak, error, payload, a, b, ack, std::move(context)); });
  return mux;
}

SecureNetworkCommandMux::SecureNetworkCommandMux(boost::shared_ptr<SecureNetworkCommandMuxImpl> impl)
  : m_Impl(std::move(impl))
{
}

SecureNetworkCommandMux::~SecureNetworkCommandMux() = default;

boost::shared_ptr<ISecureNetworkTransport> SecureNetworkCommandMux::GetHandshakeTransport() const
{
  return m_HandshakeTransport;
}

boost::shared_ptr<ISecureNetworkTransport> SecureNetworkCommandMux::GetPacketTransport() const
{
  return m_PacketTransport;
}

boost::signals2::connection
SecureNetworkCommandMux::RegisterUnknownPacketCallback(const ISecureNetworkTransport::ReceiveCallback& callback)
{
  return m_Impl->unknownPacketSignal.connect(callback);
}

void SecureNetworkCommandMux::GetReceiverCallback(const boost::weak_ptr<SecureNetworkCommandMuxImpl>& weak,
                                                  const boost::system::error_code& error,
                                                  const boost::shared_ptr<IPayload>& payload, uint32_t a, uint32_t b,
                                                  const boost::shared_ptr<kxhelper::CRCmdAck>& ack, Context context)
{
  const auto impl = weak.lock();
  if (!impl)
    return;
  const auto unknown = [&] { impl->unknownPacketSignal(error, payload, a, b, ack, std::move(context)); };
  if (error)
  {
    kxhelper::LogErrorCode(L"SecureNetworkCommandMux::GetReceiverCallback", error);
    return unknown();
  }
  if (!payload)
  {
    kxhelper::LogF(200, L"SecureNetworkCommandMux::GetReceiverCallback: got empty payload");
    return unknown();
  }
  const auto command = GetBCommandFromPayload(payload);
  if (!command)
  {
    kxhelper::LogF(200, L"SecureNetworkCommandMux::GetReceiverCallback: packet is not a BCommand (%1%)",
                   L"not a command payload");
    return unknown();
  }
  if (command->GetCommandClass() != 15)
  {
    kxhelper::LogF(200, L"SecureNetworkCommandMux::GetReceiverCallback: packet is not a secure network command (%1%)",
                   command->ToString());
    return unknown();
  }
  const uint8_t type = command->GetCommandType();
  boost::shared_ptr<TransportAdapter> target;
  if (type == 1 || type == 2 || type == 4 || type == 7)
    target = impl->handshakeTransport.lock();
  else if (type == 11)
    target = impl->packetTransport.lock();
  else
  {
    kxhelper::LogF(200, L"SecureNetworkCommandMux::GetReceiverCallback: packet has unknown command type (%1%)",
                   command->ToString());
    return unknown();
  }
  if (!target)
    return unknown();
  target->DeliverPacket(error, payload, a, b, ack, std::move(context));
}

} // namespace kxencrypt
