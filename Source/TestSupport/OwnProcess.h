#pragma once

namespace zeliotest
{

// For tests of process-wide state that is set once and never reset (the edition, the storage key,
// the default I/O service, the loggers...). Under ctest every test has a process of its own; run
// by hand, all tests share one. The first test of a process runs as it is: InOwnProcess returns
// true. A later one is run again in a new process of its own (this binary, filtered to the test),
// and its result becomes the test's: InOwnProcess returns false, and the caller must not go on.
// Call it first in the test body, before anything touches that state:
//   TEST(Edition, NothingIsSetWithoutACall)
//   {
//     ZELIOTEST_IN_OWN_PROCESS();
//     ...
// A fixture whose SetUp touches such state asks there too, and sets up only when the answer is
// true; the answer stays the same for the rest of the test.
bool InOwnProcess();

} // namespace zeliotest

#define ZELIOTEST_IN_OWN_PROCESS()                                                                                     \
  do                                                                                                                   \
  {                                                                                                                    \
    if (!::zeliotest::InOwnProcess())                                                                                  \
      return;                                                                                                          \
  } while (false)
