#pragma once

#include "Core/Helper/Std/CException.h"

#include <string>

namespace kxhelper
{

// Thrown when a statistics identity is used both as an event and as a burned identity.
class StatisticsEventBurnedException : public kxstd::CException
{
public:
  // identityKey: the four parts N, L, G, E joined by U+001F; the message reads N-L-G-E.
  explicit StatisticsEventBurnedException(const std::string& identityKey) noexcept;
};

} // namespace kxhelper
