#include "Core/Helper/MachineIdentity/MIDHistoryNotFoundException.h"

namespace kxhelper
{

MIDHistoryNotFoundException::MIDHistoryNotFoundException() noexcept
  : CException("MIDHistoryNotFoundException")
{
}

} // namespace kxhelper
