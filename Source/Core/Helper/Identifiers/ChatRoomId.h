#pragma once

// The identity of one version of a chat room: the room's uuid, shared by all its versions, and
// the version number. On the wire it is two parameters of the carrying record, the uuid (16
// bytes) and the version (4-byte signed); each record names the two ids.

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace kxhelper
{
namespace ChatCommands
{

// Key of the text map attached to an uploaded chat file; the value is the room uuid in its
// 36-character text form.
constexpr const char* ChatRoomIdKey = "ChatRoomId";

class ChatRoomId
{
public:
  // The nil uuid with version 0.
  ChatRoomId();
  ChatRoomId(const boost::uuids::uuid& uuid, uint32_t version)
    : m_Uuid(uuid)
    , m_Version(version)
  {
  }

  const boost::uuids::uuid& GetUuid() const { return m_Uuid; }
  uint32_t GetVersion() const { return m_Version; }

  // The nil uuid with version 0.
  void Clear();
  // A uuid other than nil and a version other than 0.
  bool IsValid() const;

  // "[Uuid=0f8fad5b-d9cb-469f-a165-70867728950e, Version=3]".
  std::wstring ToString() const;

  bool operator==(const ChatRoomId& other) const { return m_Uuid == other.m_Uuid && m_Version == other.m_Version; }
  bool operator!=(const ChatRoomId& other) const { return !(*this == other); }
  // By uuid bytes (unsigned, first to last), then by version.
  bool operator<(const ChatRoomId& other) const;

private:
  boost::uuids::uuid m_Uuid;
  uint32_t m_Version = 0;
};

std::wostream& operator<<(std::wostream& stream, const ChatRoomId& roomId);

} // namespace ChatCommands
} // namespace kxhelper
