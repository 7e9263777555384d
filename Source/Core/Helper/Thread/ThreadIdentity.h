#pragma once

#include <string>

namespace boost
{
class thread;
}

namespace kxhelper
{

// A thread's identity in log texts: its native handle as a pointer value ("0x7f..."), or
// "{Not-any-thread}" when there is no thread.
std::wstring ThreadIdentityText(const boost::thread& thread);

} // namespace kxhelper
