#pragma once

// The code of a support session: kind letter "s", no literal text (so an empty or blank input
// parses as the literal, with id 0).

#include "Core/Helper/Identifiers/GenericSessionIdentifier.h"

#include <string>

namespace kxhelper
{

class SupportSessionIdentifier : public GenericSessionIdentifier
{
public:
  SupportSessionIdentifier();
  explicit SupportSessionIdentifier(int id);
  explicit SupportSessionIdentifier(const std::wstring& text);
};

} // namespace kxhelper
