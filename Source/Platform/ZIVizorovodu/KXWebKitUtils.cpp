#include "Platform/ZIVizorovodu/KXWebKitUtils.h"

std::string KXWebKitUtils::safariWebKitVersion()
{
  return {};
}

std::string KXWebKitUtils::embeddedWebKitVersion()
{
  return {};
}
