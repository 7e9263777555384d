#pragma once

// The smart-access data that a route request or a support-session request carries. The password
// hash and the session secret are secrets of the session set-up: they go on the wire but never
// into a log text.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <string>

namespace kxhelper
{

class BCommand;

class SmartAccessData
{
public:
  static constexpr uint8_t CommandClass = 88;
  static constexpr uint8_t CommandType = 2;
  // Stands for the password hash and the session secret in ToString.
  static const wchar_t SecretMask[];

  int32_t GetAccess() const { return Access; }

  void SetAccess(int32_t access) { Access = access; }
  void SetAccount(uint32_t account) { Account = account; }
  void SetTargetBuddy(uint32_t targetBuddy) { TargetBuddy = targetBuddy; }
  void SetPaswwordMD5HashB64Enc(const std::wstring& hash) { PaswwordMD5HashB64Enc = hash; }
  void SetSessionSecret(const ByteArrayTuple& secret) { SessionSecret = secret; }
  void SetSessionId(uint32_t sessionId) { SessionId = sessionId; }

  // Type 2, class 88; nothing but the header when Access is 0, else parameters 1 Access,
  // 2 Account, 3 TargetBuddy, 4 the password hash, 5 the session secret and 6 SessionId, each
  // when not 0 or empty. Not serialized: the carrying message does that.
  BCommand ToBCommand() const;
  // "SmartAccessData Access=.. Account=.. TargetBuddy=.. PaswwordMD5HashB64Enc=<mask>
  // SessionSecret=<mask> SessionId=..".
  std::wstring ToString() const;

  int32_t Access = 0;
  uint32_t Account = 0;
  uint32_t TargetBuddy = 0;
  std::wstring PaswwordMD5HashB64Enc;
  ByteArrayTuple SessionSecret;
  uint32_t SessionId = 0;
};

} // namespace kxhelper
