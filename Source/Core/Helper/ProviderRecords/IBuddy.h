#pragma once

// Value types of the buddy (partner) interface shared by the network and session layers.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <string>

namespace kxhelper
{

class IBuddy
{
public:
  // The smart-access data handed on with an incoming session request: the fields of
  // SmartAccessData in the same order, then a text that is not part of that wire record. A
  // default record stands for "no smart-access data".
  struct tSmartAccess
  {
    tSmartAccess();

    int32_t Access;
    uint32_t Account;
    uint32_t TargetBuddy;
    std::wstring PaswwordMD5HashB64Enc;
    ByteArrayTuple SessionSecret;
    uint32_t SessionId;
    std::wstring AdditionalText;
  };

  virtual ~IBuddy();
};

} // namespace kxhelper
