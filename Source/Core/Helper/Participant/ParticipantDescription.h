#pragma once

// What is known about a participant, as it travels between the programs and the routers: a
// binary command of type 4 (the description command) plus a list of 64-bit values that travels
// beside it. Each reader gives its parameter's default when the parameter is absent or
// malformed, so a description received from a peer never throws here.
//
// Parameters of the description command:
//   1   participant identifier (8 bytes)          absent: the invalid identifier
//   100 role flags (i32)                          absent: 0
//   101 display name (UTF-16LE with NUL)          absent: empty
//   102 flag (1 byte)                             absent: false
//   104 three-valued setting (i32, read 0/1/2)    absent: 0
//   105 64-bit masks (8 bytes each, no count)     absent: empty list
//   106 access value (i32)                        absent: 0
//   107 optional number (i32)                     absent: not set
//   108 narrow text (bytes, no terminator)        absent: empty
//   121 supported stream compressions (i64 mask)  absent: 0

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Identifiers/ParticipantIdentifier.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kxhelper
{

class ParticipantDescription
{
public:
  static constexpr uint8_t DescriptionCommandType = 4;

  enum Param : uint8_t
  {
    ParamIdentifier = 1,
    ParamRoleFlags = 100,
    ParamDisplayName = 101,
    ParamFlag = 102,
    ParamThreeValuedSetting = 104,
    ParamMasks = 105,
    ParamAccessValue = 106,
    ParamOptionalNumber = 107,
    ParamNarrowText = 108,
    ParamSupportedStreamCompressions = 121,
  };

  // An empty list and a description command without parameters.
  ParticipantDescription();
  // Takes the command as it is, whatever its type.
  ParticipantDescription(const std::vector<uint64_t>& values, const BCommand& command);

  const std::vector<uint64_t>& GetValues() const { return m_Values; }
  const BCommand& GetCommand() const { return m_Command; }
  BCommand& GetCommand() { return m_Command; }

  ParticipantIdentifier GetIdentifier() const;
  void SetIdentifier(const ParticipantIdentifier& identifier);
  int32_t GetRoleFlags() const;
  void SetRoleFlags(int32_t flags);
  std::wstring GetDisplayName() const;
  void SetDisplayName(const std::wstring& name);
  bool GetFlag() const;
  void SetFlag(bool flag);
  // 0 and 1 read as they are; any other stored value reads as 2.
  int32_t GetThreeValuedSetting() const;
  void SetThreeValuedSetting(int32_t value);
  std::vector<uint64_t> GetMasks() const;
  void SetMasks(const std::vector<uint64_t>& masks);
  int32_t GetAccessValue() const;
  void SetAccessValue(int32_t value);
  std::optional<int32_t> GetOptionalNumber() const;
  // An empty optional removes the parameter.
  void SetOptionalNumber(const std::optional<int32_t>& number);
  std::string GetNarrowText() const;
  void SetNarrowText(const std::string& text);
  uint64_t GetSupportedStreamCompressions() const;
  void SetSupportedStreamCompressions(uint64_t mask);

  // The layout of parameter 105: the values one after another, 8 bytes each, little endian, no
  // count. An empty list gives an empty tuple; reading ignores trailing bytes that do not fill 8.
  static ByteArrayTuple PackMasks(const std::vector<uint64_t>& masks);
  static std::vector<uint64_t> UnpackMasks(const ByteArrayTuple& tuple);

private:
  std::vector<uint64_t> m_Values;
  BCommand m_Command;
};

} // namespace kxhelper
