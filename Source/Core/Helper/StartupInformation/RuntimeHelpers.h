#pragma once

namespace kxhelper
{

// Start-up of the process's runtime helpers: stores the start second (StartSecond.h) first, then
// queries the processor features of the imaging kit and initialises it. Called once while the
// application initialises (the common start-up preparation calls it too; calling again is
// harmless and moves the start second).
void InitializeRuntimeHelpers();

} // namespace kxhelper
