#include "Platform/ZIVizorovodu/KXUserUtils.h"

#include <unistd.h>

uid_t getProcessOwnerUID()
{
  // The real id, not the effective one: a set-uid start still belongs to the user who ran it.
  return getuid();
}

bool isProcessOwnerRootUser()
{
  return getProcessOwnerUID() == 0;
}
