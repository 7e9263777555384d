#pragma once

#include <string>

// Versions of the web engines the program could show pages with. Linux has neither the
// system browser's engine nor an embedded one here, so both are empty.
class KXWebKitUtils
{
public:
  static std::string safariWebKitVersion();
  static std::string embeddedWebKitVersion();
};
