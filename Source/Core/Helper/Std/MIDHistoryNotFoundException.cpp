#include "Core/Helper/Std/MIDHistoryNotFoundException.h"

namespace kxhelper
{

MIDHistoryNotFoundException::MIDHistoryNotFoundException() noexcept : CException("MIDHistoryNotFoundException") {}

} // namespace kxhelper
