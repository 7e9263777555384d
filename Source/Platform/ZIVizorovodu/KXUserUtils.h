#pragma once

#include <sys/types.h>

#include <string>

// Process-owner queries of the foundation framework.

// The value the owner queries give when no user id can be told.
constexpr uid_t KXUserUtils_UnknownUID = static_cast<uid_t>(-1);

// The real user id of the process.
uid_t getProcessOwnerUID();
bool isProcessOwnerRootUser();

// The user at the console: the active user of the first seat as systemd-logind records it.
// KXUserUtils_UnknownUID when no seat has an active user (a server, a container).
uid_t getConsoleUID();
// Reads the active user from a logind seat file; KXUserUtils_UnknownUID when it names none.
uid_t getConsoleUIDFromSeatFile(const std::string& seatFilePath);
bool isProcessOwnerConsoleUser();

// Whether the user may administer the machine: root, or a member of one of the groups that
// Linux distributions give that right ("sudo", "wheel", "admin").
bool isUserInAdminGroup(uid_t uid);
bool isProcessOwnerInAdminGroup();
