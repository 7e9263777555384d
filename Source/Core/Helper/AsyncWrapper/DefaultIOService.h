#pragma once

namespace boost
{
namespace asio
{
class io_context;
}
} // namespace boost

namespace kxasyncwrapper
{

// The process-wide io_context, created with its worker pool on the first call from any thread.
// Throws kxstd::CException once ShutdownDefaultIOService has run: the default is never created
// a second time.
boost::asio::io_context& GetDefaultIOService();

// The worker count of the default service for the process's edition and this machine.
unsigned int GetDefaultWorkerThreadCount();

// The rule behind GetDefaultWorkerThreadCount: editions 26 and 29 get at least 2 workers, every
// other edition (0 when unset) one per hardware thread, and 1 when the machine reports none.
unsigned int ComputeWorkerThreadCount(int edition, unsigned int hardwareConcurrency);

// Stops the default service when it was created; else nothing. Must not be called from one of
// its workers (see BasicIOService::Stop).
void StopDefaultIOService();

// Once per process: destroys the default service (stopping it first when needed). Nothing may
// use the default io_context afterwards.
void ShutdownDefaultIOService();

} // namespace kxasyncwrapper
