#pragma once

// A service case: an instant-support case that an account prepares for a customer, reachable by
// a support-session code. The partner list reads lists of them from its provider commands, and
// the support-session answer carries one in serialized form. Fields the protocol gives no better
// name are named after their parameter ids; their meaning belongs to the provider.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Identifiers/SupportSessionIdentifier.h"
#include "Core/Helper/Tracking/TrackingInformation.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstdint>
#include <string>

namespace kxhelper
{

class BCommand;

class InstantSupportData
{
public:
  // Bits of the change mask, one per compared field.
  enum ChangeBit : uint64_t
  {
    ChangedNumber197 = uint64_t(1) << 0,
    ChangedEncryptedPassword = uint64_t(1) << 10,
    ChangedNumber202 = uint64_t(1) << 11,
    ChangedText203 = uint64_t(1) << 12,
    ChangedText207 = uint64_t(1) << 13,
    ChangedText206 = uint64_t(1) << 14,
    ChangedNumber218 = uint64_t(1) << 15,
    ChangedNumber219 = uint64_t(1) << 16,
    ChangedNumber220 = uint64_t(1) << 17,
    ChangedTime224 = uint64_t(1) << 18,
    ChangedValidUntil = uint64_t(1) << 19,
    ChangedTime226 = uint64_t(1) << 20,
    ChangedTime227 = uint64_t(1) << 21,
    ChangedTime231 = uint64_t(1) << 22,
    ChangedNumber228 = uint64_t(1) << 23,
    ChangedNumber229 = uint64_t(1) << 24,
    ChangedText204 = uint64_t(1) << 25,
    ChangedText205 = uint64_t(1) << 26,
    ChangedByte223 = uint64_t(1) << 27,
    ChangedText232 = uint64_t(1) << 28,
    ChangedNumber233 = uint64_t(1) << 29,
    ChangedNumber234 = uint64_t(1) << 30,
    ChangedText235 = uint64_t(1) << 31,
    ChangedNumber236 = uint64_t(1) << 32,
    ChangedNumber237 = uint64_t(1) << 34,
  };

  // Every field at its initial value (times not-a-date-time, TriState198 2).
  InstantSupportData();

  // Reads the record's parameters from a command of any type and class. Missing or malformed
  // parameters give zero values and not-a-date-time. Never throws.
  static InstantSupportData FromBCommand(const BCommand& command);
  // Parses the bytes as exactly one command and reads it; throws kxstd::CException as the strict
  // parse does for bytes that are not one command.
  static InstantSupportData FromByteArray(const ByteArrayTuple& bytes);

  // ValidUntil is set and lies before the current UTC second.
  bool IsExpired() const;
  // The bits of the fields that differ from the other record's.
  uint64_t GetChangeMask(const InstantSupportData& other) const;
  // Different session codes, or a change mask that is not 0.
  bool operator!=(const InstantSupportData& other) const;

  SupportSessionIdentifier SessionCode; // 200
  ByteArrayTuple EncryptedPassword;     // 230
  int32_t Number202 = 0;
  std::wstring Text203;
  uint32_t Number197 = 0;
  std::wstring Text207;
  std::wstring Text206;
  int32_t Number218 = 0;
  int32_t Number219 = 0;
  int32_t Number220 = 0;
  boost::posix_time::ptime Time224;
  boost::posix_time::ptime ValidUntil; // 225
  boost::posix_time::ptime Time226;
  boost::posix_time::ptime Time227;
  boost::posix_time::ptime Time231;
  int32_t Number228 = 0;
  int32_t Number229 = 0;
  std::wstring Text204;
  std::wstring Text205;
  uint8_t Byte223 = 0;
  std::wstring Text232;
  int32_t Number233 = 0;
  int32_t Number234 = 0;
  std::wstring Text235;
  int32_t Number236 = 0;
  TrackingInformation Tracking; // 238, the command's tracking header
  // 1 true, 0 false, 2 not stated.
  int32_t TriState198 = 2;
  int32_t Number237 = 0;
};

} // namespace kxhelper
