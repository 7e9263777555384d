#pragma once

#include <sys/types.h>

// Process-owner queries of the foundation framework.

// The value the owner queries give when no user id can be told.
constexpr uid_t KXUserUtils_UnknownUID = static_cast<uid_t>(-1);

// The real user id of the process.
uid_t getProcessOwnerUID();
bool isProcessOwnerRootUser();
