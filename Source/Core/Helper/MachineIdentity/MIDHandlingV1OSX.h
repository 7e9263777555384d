#pragma once

#include "Core/Helper/MachineIdentity/MIDHandling.h"

namespace kxnetwork
{

// Version 1, in lower case: "o", the address and the system information each cut or
// left-filled with "~" to 12 characters, "<", the product hash and the edition hash.
class MIDHandlingV1OSX : public kxhelper::MIDHandling
{
public:
  using kxhelper::MIDHandling::MIDHandling;

  std::wstring GetMID() override;
  int GetMIDVersion() override;
};

} // namespace kxnetwork
