#pragma once

#include "Core/Helper/Std/CException.h"

namespace kxhelper
{

// Thrown when the MID history has no entry for the asked version.
class MIDHistoryNotFoundException : public kxstd::CException
{
public:
  MIDHistoryNotFoundException() noexcept;
};

} // namespace kxhelper
