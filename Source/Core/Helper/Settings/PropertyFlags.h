#pragma once

// The 64-bit flags declared with every settings key. The low 32 bits are behaviour bits, the
// high 32 bits the storage type code (which value alternative is stored, and how).

#include <cstdint>

namespace kxhelper
{

using PropertyFlags = uint64_t;

namespace PropertyFlag
{

// Behaviour bits that the domains interpret; all other low bits belong to the settings objects
// that declare them and are carried unchanged.
constexpr PropertyFlags MachineSettings = 0x1;      // loaded by a domain whose own flags are 1
constexpr PropertyFlags UserSettings = 0x2;         // loaded by a domain whose own flags are 2
constexpr PropertyFlags NotStored = 0x20;           // kept in memory only
constexpr PropertyFlags NotLoaded = 0x40;           // never loaded from storage
constexpr PropertyFlags Tidecare = 0x100;           // loaded and stored in editions 2, 3; stored in 25
constexpr PropertyFlags Portable = 0x800;           // loaded in the portable edition 5
constexpr PropertyFlags Tidelink = 0x1000;          // loaded and stored in editions 10, 11, 20
constexpr PropertyFlags StoredWhenPresent = 0x2000; // restricted editions: loaded; written when stored already
constexpr PropertyFlags Edition26 = 0x4000;         // loaded in edition 26

// Storage type codes (the high 32 bits).
constexpr uint32_t TypeDouble = 0x1;
constexpr uint32_t TypeInt = 0x2;
constexpr uint32_t TypeInt64 = 0x4;
constexpr uint32_t TypeString = 0x8;
constexpr uint32_t TypeBool = 0x10;
constexpr uint32_t TypeByteArray = 0x20;
constexpr uint32_t TypeVector = 0x40;
constexpr uint32_t TypeCryptedBuiltInKey = 0x80; // the stored-data cipher
constexpr uint32_t TypeCryptedNameKey = 0x100;   // AES-256 keyed by the key name's SHA-256

// The name-keyed cipher's bit in the whole 64-bit value (bit 40).
constexpr PropertyFlags CryptedNameKeyBit = PropertyFlags(TypeCryptedNameKey) << 32;

constexpr PropertyFlags Make(uint32_t typeCode, uint32_t behaviour)
{
  return (PropertyFlags(typeCode) << 32) | behaviour;
}
constexpr uint32_t TypeCode(PropertyFlags flags)
{
  return static_cast<uint32_t>(flags >> 32);
}

} // namespace PropertyFlag

} // namespace kxhelper
