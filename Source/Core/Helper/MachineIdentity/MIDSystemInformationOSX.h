#pragma once

#include "Core/Helper/MachineIdentity/IMIDSystemInformation.h"

#include <boost/shared_ptr.hpp>

namespace kxhelper
{

class MIDSystemInformationOSX : public IMIDSystemInformation
{
public:
  // The machine's serial number, read anew on every call; "12345678" when none can be read
  // (the reason is logged at level 200).
  std::wstring GetPlatformSerialNumber() override;
};

boost::shared_ptr<IMIDSystemInformation> CreateMIDSystemInformation();

} // namespace kxhelper
