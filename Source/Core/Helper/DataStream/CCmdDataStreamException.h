#pragma once

#include "Core/Helper/Std/CException.h"

#include <string>

namespace kxhelper
{

// Thrown by the data-stream view of a command when the packet is not valid.
class CCmdDataStreamException : public kxstd::CException
{
public:
  explicit CCmdDataStreamException(const std::string& message) noexcept;
};

} // namespace kxhelper
