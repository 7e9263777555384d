#pragma once

// The address of a chat participant: an account, a machine or a support-session code. It
// travels as one 8-byte parameter: id in bits 0-31, type in bits 56-63, bits 32-55 zero.

#include <cstdint>
#include <iosfwd>
#include <string>

namespace kxhelper
{
namespace ChatCommands
{

enum class ChatEndpointType : uint8_t
{
  Undefined = 0,
  Account = 1,
  Machine = 2,
  SessionCode = 3
};

// Key of the text map attached to an uploaded chat file; the value is the decimal text of the
// endpoint's packed 64-bit value.
constexpr const char* ChatEndpointKey = "ChatEndpoint";

class ChatEndpoint
{
public:
  ChatEndpoint() = default;
  ChatEndpoint(uint32_t id, ChatEndpointType type)
    : m_Id(id)
    , m_Type(type)
  {
  }

  uint32_t GetId() const { return m_Id; }
  ChatEndpointType GetType() const { return m_Type; }

  void Clear();
  // Type 1, 2 or 3 and an id other than 0.
  bool IsValid() const;
  bool IsAccount() const { return m_Type == ChatEndpointType::Account; }
  bool IsMachine() const { return m_Type == ChatEndpointType::Machine; }
  bool IsSessionCode() const { return m_Type == ChatEndpointType::SessionCode; }

  uint64_t ToUInt64() const;
  // False, leaving the endpoint unchanged, for id 0 or a type other than 1, 2 or 3. Bits 32-55
  // are ignored.
  static bool FromUInt64(uint64_t value, ChatEndpoint& endpoint);

  // "[Type=Account, Id=4711]"; any other type prints as "Undefined !!!".
  std::wstring ToString() const;
  // The id in decimal for accounts and machines, the display form of a support-session code
  // (s12-345-678) for session codes, else "Unknown Endpoint-Type".
  std::wstring ToIdentifierString() const;

  bool operator==(const ChatEndpoint& other) const { return m_Id == other.m_Id && m_Type == other.m_Type; }
  bool operator!=(const ChatEndpoint& other) const { return !(*this == other); }
  // By type first, then by id: all accounts sort before all machines.
  bool operator<(const ChatEndpoint& other) const;

private:
  uint32_t m_Id = 0;
  ChatEndpointType m_Type = ChatEndpointType::Undefined;
};

// Writes ToString(), so endpoints can be fed to formatted log lines.
std::wostream& operator<<(std::wostream& stream, const ChatEndpoint& endpoint);

} // namespace ChatCommands
} // namespace kxhelper
