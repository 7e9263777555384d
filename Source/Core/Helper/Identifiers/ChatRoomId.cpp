#include "Core/Helper/Identifiers/ChatRoomId.h"

#include "Core/Helper/Identifiers/Guid.h"

#include <boost/uuid/nil_generator.hpp>

#include <ostream>
#include <sstream>

namespace kxhelper
{
namespace ChatCommands
{

ChatRoomId::ChatRoomId()
  : m_Uuid(boost::uuids::nil_uuid())
{
}

void ChatRoomId::Clear()
{
  *this = ChatRoomId();
}

bool ChatRoomId::IsValid() const
{
  return !m_Uuid.is_nil() && m_Version != 0;
}

std::wstring ChatRoomId::ToString() const
{
  std::wostringstream stream;
  stream << *this;
  return stream.str();
}

bool ChatRoomId::operator<(const ChatRoomId& other) const
{
  // boost::uuids::uuid orders its bytes as unsigned, first to last.
  if (m_Uuid != other.m_Uuid)
    return m_Uuid < other.m_Uuid;
  return m_Version < other.m_Version;
}

std::wostream& operator<<(std::wostream& stream, const ChatRoomId& roomId)
{
  return stream << L"[Uuid=" << GuidToString(roomId.GetUuid(), GuidFormatPlain) << L", Version=" << roomId.GetVersion()
                << L"]";
}

} // namespace ChatCommands
} // namespace kxhelper
