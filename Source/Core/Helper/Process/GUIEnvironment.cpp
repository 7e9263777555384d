#include "Core/Helper/Process/GUIEnvironment.h"

#include "Platform/UserDefaults/KXUserDefaults.h"

#include <optional>
#include <string>

namespace kxhelper
{

bool GUIEnvironment::isAgent()
{
  return isAgent(KXUserDefaults::standardUserDefaults());
}

int GUIEnvironment::moduleFromArguments()
{
  return moduleFromArguments(KXUserDefaults::standardUserDefaults());
}

bool GUIEnvironment::isAgent(const KXUserDefaults& defaults)
{
  return defaults.boolForKey("RunAsAgent");
}

int GUIEnvironment::moduleFromArguments(const KXUserDefaults& defaults)
{
  const std::optional<std::string> module = defaults.stringForKey("Module");
  if (!module)
    return 0;
  static const struct
  {
    const char* name;
    int number;
  } modules[] = {{"Full", 1}, {"Host", 4}, {"TC", 2}, {"TL", 10}, {"Nimbo", 28}};
  for (const auto& entry : modules)
  {
    if (*module == entry.name)
      return entry.number;
  }
  return 0;
}

} // namespace kxhelper
