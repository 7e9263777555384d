#pragma once

// The library-version record of the imaging kit. This stand-in is our own code, so the record
// names it and carries its own version numbers; only targetCpu means what the kit's does: the
// code of the processor variant in use (see ippCpuVariantCode), zero-terminated when shorter
// than four characters.

struct IppLibraryVersion
{
  int major;
  int minor;
  int majorBuild;
  int build;
  char targetCpu[4];
  const char* Name;
  const char* Version;
  const char* BuildDate;
};

// The same record for the life of the process; never null.
const IppLibraryVersion* ippiGetLibVersion();
