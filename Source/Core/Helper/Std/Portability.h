#pragma once

// Windows-style helpers that older code calls for time, thread identity and error numbers.

#include <pthread.h>

#include <cstdint>

// Milliseconds of a monotonic clock since an arbitrary start; wraps after about 49.7 days, so
// callers compare differences in unsigned 32-bit arithmetic.
std::uint32_t GetTickCount();
// The calling thread's POSIX thread handle, used as its identifier.
pthread_t GetCurrentThreadId();
// The calling thread's errno.
int GetLastError();
// The resolver's last error of the calling thread (h_errno, not errno).
int WSAGetLastError();
