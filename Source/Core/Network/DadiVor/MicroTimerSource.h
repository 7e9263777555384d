#pragma once

// Where the measurements of the connection library get their stopwatches: a function that hands
// out started timers, so that tests can measure on a clock they move themselves.

#include <functional>
#include <memory>

namespace kxhelper
{
class IMicroTimer;
}

namespace kxdadivor
{

using MicroTimerSource = std::function<std::unique_ptr<kxhelper::IMicroTimer>()>;

// Started kxhelper::MicroTimer objects: the wall clock, checked against the tick count.
MicroTimerSource DefaultMicroTimerSource();

// The given source, or the default one when it is empty.
MicroTimerSource OrDefaultMicroTimerSource(MicroTimerSource source);

} // namespace kxdadivor
