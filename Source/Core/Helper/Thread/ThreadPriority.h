#pragma once

namespace boost
{
class thread;
}

namespace kxhelper
{

// Raises the thread to the highest priority of its current scheduling policy. False (logged at
// level 200) when the system refuses or there is no thread.
bool IncreaseThreadPriority(boost::thread& thread);

} // namespace kxhelper
