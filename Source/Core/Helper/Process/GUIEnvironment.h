#pragma once

class KXUserDefaults;

namespace kxhelper
{

// What the process was started as, from the argument domain of its user defaults.
class GUIEnvironment
{
public:
  // The boolean default "RunAsAgent" ("-RunAsAgent YES" on the command line).
  static bool isAgent();
  // The module number of the default "Module": "Full" 1, "Host" 4, "TC" 2, "TL" 10, "Nimbo" 28,
  // anything else or none 0 (compared case-sensitively).
  static int moduleFromArguments();

  static bool isAgent(const KXUserDefaults& defaults);
  static int moduleFromArguments(const KXUserDefaults& defaults);
};

} // namespace kxhelper
