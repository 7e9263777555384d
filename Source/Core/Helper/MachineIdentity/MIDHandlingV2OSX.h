#pragma once

#include "Core/Helper/MachineIdentity/MIDPrefixTransformer.h"

namespace kxnetwork
{

// The second identifier version: the first version's identifier with its first character
// replaced by "applemacos02".
class MIDHandlingV2OSX : public kxhelper::MIDPrefixTransformer
{
public:
  explicit MIDHandlingV2OSX(std::unique_ptr<kxhelper::IMIDHandling> firstVersion);

  int GetMIDVersion() override;
  std::pair<uint64_t, std::wstring> GetPrefix() override;
};

} // namespace kxnetwork
