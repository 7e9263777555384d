#pragma once

namespace kxhelper
{

// The process-wide edition number, set once at start-up before anything reads it.
class Edition
{
public:
  static constexpr int ZelioEdition = 28;

  // Only the first call takes effect; later calls are ignored and return false.
  static bool SetEdition(int edition);
  static int GetEdition(); // 0 when unset
  static bool IsZelioEdition();
};

} // namespace kxhelper
