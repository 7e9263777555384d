#include "Core/Network/DadiVor/Tests/FakeCarrier.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/CommandBuffer/ICmdBuffer.h"

#include <boost/asio/buffer.hpp>

namespace DadiVorTests
{

FakeCarrier::FakeCarrier(const boost::shared_ptr<kxdadivor::IRemoteSession>& session, uint32_t type)
  : m_Session(session)
  , m_Type(type)
{
}

void FakeCarrier::SendCmd(const kxhelper::CCommand& command, Handler, Handler)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_SentTypes.push_back(command.type);
}

void FakeCarrier::EndCarrier(bool, const boost::shared_ptr<kxdadivor::IConnection>&)
{
  ++m_Ended;
}

void FakeCarrier::ReceiveData(const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer)
{
  std::string bytes(buffer->Size(), '\0');
  boost::asio::buffer_copy(boost::asio::buffer(&bytes[0], bytes.size()), buffer->Data());
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Received += bytes;
}

void FakeCarrier::RemoveConnection(const boost::shared_ptr<kxdadivor::IConnection>&)
{
  ++m_Removed;
}

void FakeCarrier::UpdateRemoteAddress(const boost::asio::ip::address& address)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_RemoteAddress = address;
}

std::string FakeCarrier::Received() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Received;
}

std::vector<uint16_t> FakeCarrier::SentCommandTypes() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_SentTypes;
}

boost::asio::ip::address FakeCarrier::RemoteAddress() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_RemoteAddress;
}

} // namespace DadiVorTests
