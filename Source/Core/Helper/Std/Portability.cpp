#include "Core/Helper/Std/Portability.h"

#include <netdb.h>

#include <cerrno>
#include <ctime>

std::uint32_t GetTickCount()
{
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t milliseconds =
      static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(milliseconds);
}

pthread_t GetCurrentThreadId()
{
  return pthread_self();
}

int GetLastError()
{
  return errno;
}

int WSAGetLastError()
{
  return h_errno;
}
