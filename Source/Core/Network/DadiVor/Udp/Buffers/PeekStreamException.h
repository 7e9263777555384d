#pragma once

// A look into a buffer's receive area that would reach beyond it.

#include "Core/Helper/Std/CException.h"

#include <string>

namespace kxdadivor
{

class PeekStreamException : public kxstd::CException
{
public:
  explicit PeekStreamException(const std::string& message);
};

} // namespace kxdadivor
