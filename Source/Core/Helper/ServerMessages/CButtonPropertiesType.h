#pragma once

// One button of a master message as the master server sends it.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <string>

namespace kxhelper
{

class CButtonPropertiesType
{
public:
  enum ButtonAction : uint32_t
  {
    ActionNone = 0,
    Action1 = 1,
    Action2 = 2,
    Action3 = 3,
    ActionBrowser = 4,
    ActionAuto = 5,
    Action6 = 6,
    ActionAutoUpdate = 7,
    Action8 = 8,
    Action9 = 9,
  };

  struct ButtonProperties
  {
    uint32_t ButtonId = 0;
    uint32_t Reserved = 0;
    uint32_t Action = 0;
    uint32_t TimerSeconds = 0;
    std::wstring Text;
    std::wstring ActionArgument;
  };

  // Never fails: bytes missing at the end read as zero, so texts keep their announced lengths.
  static ButtonProperties ButtonPropertiesFromBytes(const ByteArrayTuple& bytes);
};

} // namespace kxhelper
