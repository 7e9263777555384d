#include "Core/Helper/Thread/ThreadName.h"

#include "Core/Helper/Logging/LogFormat.h"

namespace kxhelper
{

void SetThreadName(const std::wstring& name)
{
  LogF(70, L"Thread: %1%", name);
}

} // namespace kxhelper
