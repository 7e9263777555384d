#include "Core/Network/DadiVor/Udp/Simple/SimpleUdpConnection.h"

#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/CommandStream/CCommandParser.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactory.h"
#include "Core/Network/DadiVor/Udp/Socket/NativeUdpSocket.h"
#include "Core/Network/DadiVor/Udp/Socket/SocketOptionHandler.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/locale/encoding_utf.hpp>

#include <string>

namespace kxdadivor
{

namespace
{
std::wstring ErrorText(const boost::system::error_code& error)
{
  const std::string category = error.category().name();
  return std::wstring(category.begin(), category.end()) + L":" + std::to_wstring(error.value());
}

std::string ToUtf8(const std::wstring& text, boost::locale::conv::method_type method)
{
  try
  {
    return boost::locale::conv::utf_to_utf<char>(text, method);
  }
  catch (const boost::locale::conv::conversion_error&)
  {
    return {};
  }
}
} // namespace

boost::shared_ptr<SimpleUdpConnection> SimpleUdpConnection::Create(kxhelper::IPProtocol protocol,
                                                                   const FactoryMaker& factory)
{
  return Create(kxasyncwrapper::GetDefaultIOService(), protocol, factory);
}

boost::shared_ptr<SimpleUdpConnection>
SimpleUdpConnection::Create(boost::asio::io_context& io, kxhelper::IPProtocol protocol, const FactoryMaker& factory)
{
  std::unique_ptr<IUdpSocket> socket(new NativeUdpSocket(io, protocol));
  ResetSocketOption(*socket, 1);
  boost::shared_ptr<SimpleUdpConnection> connection(new SimpleUdpConnection(io, std::move(socket)));
  connection->m_Factory = factory(&connection->m_Statistics);
  return connection;
}

SimpleUdpConnection::SimpleUdpConnection(boost::asio::io_context& io, std::unique_ptr<IUdpSocket> socket)
  : m_Socket(std::move(socket))
  , m_Resolver(io)
  , m_Strand(io)
  , m_Statistics(30)
{
}

SimpleUdpConnection::~SimpleUdpConnection() = default;

void SimpleUdpConnection::SendTo(const std::wstring& host, const kxhelper::CCommand& command,
                                 const SendCallback& callback)
{
  boost::shared_ptr<SimpleUdpConnection> self = shared_from_this();
  boost::system::error_code error;
  const boost::asio::ip::address address =
      boost::asio::ip::make_address(ToUtf8(host, boost::locale::conv::stop), error);
  if (!error && !address.is_unspecified())
  {
    SendTo(address, command, callback);
    return;
  }
  boost::asio::dispatch(m_Strand, [self, host, command, callback] { self->ResolveDNSName(host, command, callback); });
}

void SimpleUdpConnection::SendTo(const boost::asio::ip::address& address, const kxhelper::CCommand& command,
                                 const SendCallback& callback)
{
  boost::shared_ptr<SimpleUdpConnection> self = shared_from_this();
  boost::asio::dispatch(m_Strand,
                        [self, address, command, callback] { self->SendToInternal(command, address, callback); });
}

void SimpleUdpConnection::ResolveDNSName(const std::wstring& host, const kxhelper::CCommand& command,
                                         const SendCallback& callback)
{
  const boost::asio::ip::udp family =
      m_Socket->GetProtocol() == kxhelper::IPProtocolIPv6 ? boost::asio::ip::udp::v6() : boost::asio::ip::udp::v4();
  boost::shared_ptr<SimpleUdpConnection> self = shared_from_this();
  m_Resolver.async_resolve(
      family, ToUtf8(host, boost::locale::conv::skip), std::to_string(Port), boost::asio::ip::resolver_base::flags(),
      boost::asio::bind_executor(m_Strand, [self, command,
                                            callback](const boost::system::error_code& error,
                                                      boost::asio::ip::udp::resolver::results_type results) {
        if (error || results.empty())
        {
          const boost::system::error_code reported = error ? error : boost::asio::error::host_not_found;
          kxhelper::LogF(100, L"SimpleUdpConnection::ResolveDNSName(): DNS Resolution failed %1%", ErrorText(reported));
          callback(reported);
          return;
        }
        const boost::asio::ip::address address = results.begin()->endpoint().address();
        boost::asio::post(self->m_Strand,
                          [self, command, address, callback] { self->SendToInternal(command, address, callback); });
      }));
}

void SimpleUdpConnection::SendToInternal(const kxhelper::CCommand& command, const boost::asio::ip::address& address,
                                         const SendCallback& callback)
{
  const boost::shared_ptr<IUdpCmdBuffer> buffer = m_Factory->MakeBuffer(command);
  boost::shared_ptr<SimpleUdpConnection> self = shared_from_this();
  m_Socket->AsyncSendTo(
      buffer, boost::asio::ip::udp::endpoint(address, Port),
      boost::asio::bind_executor(m_Strand, [self, buffer, callback](const boost::system::error_code& error, size_t) {
        if (error)
        {
          kxhelper::LogF(100, L"SimpleUdpConnection::SendToInternal(): HandleWrite failed %1%", ErrorText(error));
        }
        callback(error);
      }));
}

void SimpleUdpConnection::RecvFrom(const ReceiveCallback& callback)
{
  boost::shared_ptr<SimpleUdpConnection> self = shared_from_this();
  boost::asio::dispatch(m_Strand, [self, callback] {
    self->m_ReceiveCallback = callback;
    self->RecvFromInternal();
  });
}

void SimpleUdpConnection::RecvFromInternal()
{
  const boost::shared_ptr<IUdpCmdBuffer> buffer = m_Factory->MakeReceiveBuffer();
  boost::shared_ptr<SimpleUdpConnection> self = shared_from_this();
  m_Socket->AsyncReceiveFrom(
      buffer, m_SenderEndpoint,
      boost::asio::bind_executor(m_Strand, [self, buffer](const boost::system::error_code& error, size_t bytes) {
        if (!self->m_ReceiveCallback || error == boost::asio::error::operation_aborted)
        {
          return;
        }
        if (!error)
        {
          self->HandleRead(bytes, buffer);
          self->RecvFromInternal();
          return;
        }
        self->m_ReceiveCallback(error, kxhelper::CCommand(), boost::asio::ip::address_v4::any());
      }));
}

void SimpleUdpConnection::HandleRead(size_t bytes, const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  buffer->Commit(bytes);
  // A parser per datagram: what one datagram leaves unread must not become the start of the
  // next one, which may come from another sender.
  CCommandParser parser;
  const auto data = buffer->GetStreambuf().data();
  parser.Append(data.data(), data.size());
  kxhelper::CCommand command;
  CCommandHeader header;
  const boost::system::error_code error = parser.Parse(command, header);
  const boost::asio::ip::address sender = m_SenderEndpoint.address();
  if (error)
  {
    kxhelper::LogF(100, L"SimpleUdpConnection::HandleRead(): Error command parse error %1%", error.value());
    m_ReceiveCallback(error, kxhelper::CCommand(), sender);
    return;
  }
  m_ReceiveCallback(boost::system::error_code(), command, sender);
}

boost::asio::ip::udp::endpoint SimpleUdpConnection::GetLocalEndpoint() const
{
  boost::system::error_code error;
  return m_Socket->LocalEndpoint(error);
}

void SimpleUdpConnection::Close()
{
  boost::shared_ptr<SimpleUdpConnection> self = shared_from_this();
  boost::asio::dispatch(m_Strand, [self] {
    self->m_Socket->Shutdown(0);
    self->m_ReceiveCallback = nullptr;
  });
}

} // namespace kxdadivor
