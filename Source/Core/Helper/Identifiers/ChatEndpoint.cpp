#include "Core/Helper/Identifiers/ChatEndpoint.h"

#include "Core/Helper/Identifiers/SupportSessionIdentifier.h"

#include <ostream>
#include <sstream>

namespace kxhelper
{
namespace ChatCommands
{

namespace ChatEndpointDetail
{

constexpr unsigned TypeShift = 56;

bool IsKnownType(uint8_t type)
{
  return type >= static_cast<uint8_t>(ChatEndpointType::Account) &&
         type <= static_cast<uint8_t>(ChatEndpointType::SessionCode);
}

const wchar_t* TypeName(ChatEndpointType type)
{
  switch (type)
  {
  case ChatEndpointType::Account:
    return L"Account";
  case ChatEndpointType::Machine:
    return L"Machine";
  case ChatEndpointType::SessionCode:
    return L"SessionCode";
  default:
    return L"Undefined !!!";
  }
}

} // namespace ChatEndpointDetail

void ChatEndpoint::Clear()
{
  m_Id = 0;
  m_Type = ChatEndpointType::Undefined;
}

bool ChatEndpoint::IsValid() const
{
  return m_Id != 0 && ChatEndpointDetail::IsKnownType(static_cast<uint8_t>(m_Type));
}

uint64_t ChatEndpoint::ToUInt64() const
{
  return uint64_t(m_Id) | (uint64_t(static_cast<uint8_t>(m_Type)) << ChatEndpointDetail::TypeShift);
}

bool ChatEndpoint::FromUInt64(uint64_t value, ChatEndpoint& endpoint)
{
  const uint32_t id = static_cast<uint32_t>(value & 0xFFFFFFFFu);
  const uint8_t type = static_cast<uint8_t>(value >> ChatEndpointDetail::TypeShift);
  if (id == 0 || !ChatEndpointDetail::IsKnownType(type))
    return false;
  endpoint = ChatEndpoint(id, static_cast<ChatEndpointType>(type));
  return true;
}

std::wstring ChatEndpoint::ToString() const
{
  std::wostringstream stream;
  stream << *this;
  return stream.str();
}

std::wstring ChatEndpoint::ToIdentifierString() const
{
  switch (m_Type)
  {
  case ChatEndpointType::Account:
  case ChatEndpointType::Machine:
    return std::to_wstring(m_Id);
  case ChatEndpointType::SessionCode:
    return SupportSessionIdentifier(static_cast<int>(m_Id)).ToString();
  default:
    return L"Unknown Endpoint-Type";
  }
}

bool ChatEndpoint::operator<(const ChatEndpoint& other) const
{
  const uint8_t type = static_cast<uint8_t>(m_Type);
  const uint8_t otherType = static_cast<uint8_t>(other.m_Type);
  if (type != otherType)
    return type < otherType;
  return m_Id < other.m_Id;
}

std::wostream& operator<<(std::wostream& stream, const ChatEndpoint& endpoint)
{
  return stream << L"[Type=" << ChatEndpointDetail::TypeName(endpoint.GetType()) << L", Id=" << endpoint.GetId()
                << L"]";
}

} // namespace ChatCommands
} // namespace kxhelper
