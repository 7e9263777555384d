#pragma once

#include <chrono>
#include <functional>

namespace zeliotest
{

// Polls the condition every millisecond until it holds or the bound runs out; true when it
// held. The bound is generous: conditions normally hold within milliseconds, and a slow
// sanitizer build must not turn into a flaky test.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds bound = std::chrono::milliseconds(20000));

} // namespace zeliotest
