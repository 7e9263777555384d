#pragma once

// The packages of one room-key distribution, one per receiving member (class 25, type 28).
// Written only.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ChatCommands/KeyInfoPackage.h"

#include <cstdint>
#include <vector>

namespace kxhelper
{
namespace ChatCommands
{

class KeyInfoPackageList
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 28;

  KeyInfoPackageList(const std::vector<KeyInfoPackage>& packages, int flag)
    : packages(packages)
    , flag(flag)
  {
  }

  // Param 1 is the list of serialized packages, absent when there are none; param 2 is an empty
  // parameter when the flag is not 0 (the room-key code always sets it).
  static ByteArrayTuple Serialize(const KeyInfoPackageList& record);

  std::vector<KeyInfoPackage> packages;
  int flag = 0;
};

} // namespace ChatCommands
} // namespace kxhelper
