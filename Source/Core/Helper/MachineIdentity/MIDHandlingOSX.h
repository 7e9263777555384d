#pragma once

#include "Core/Helper/MachineIdentity/MIDHandling.h"

namespace kxnetwork
{

// Version 0: "0x", the twelve lower-case digits of the version's address, "_", the system
// information and "_MacVersion"; the variant with product hashes appends "<" and both hashes.
class MIDHandlingOSX : public kxhelper::MIDHandling
{
public:
  MIDHandlingOSX(boost::shared_ptr<kxhelper::MACAddressSelection> selection,
                 boost::shared_ptr<kxhelper::IMIDSystemInformation> systemInformation, bool withProductHashes);

  std::wstring GetMID() override;
  int GetMIDVersion() override;

private:
  bool m_WithProductHashes;
};

} // namespace kxnetwork
