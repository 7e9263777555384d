#include "Core/Helper/Edition/Edition.h"

#include <atomic>

namespace kxhelper
{

namespace
{
std::atomic<int> s_Edition{0};
}

bool Edition::SetEdition(int edition)
{
  int expected = 0;
  return edition != 0 && s_Edition.compare_exchange_strong(expected, edition);
}

int Edition::GetEdition()
{
  return s_Edition.load();
}

bool Edition::IsZelioEdition()
{
  return GetEdition() == ZelioEdition;
}

} // namespace kxhelper
