#include "Core/Helper/MachineIdentity/MIDHandlingV2OSX.h"

namespace kxnetwork
{

MIDHandlingV2OSX::MIDHandlingV2OSX(std::unique_ptr<kxhelper::IMIDHandling> firstVersion)
  : kxhelper::MIDPrefixTransformer(std::move(firstVersion))
{
}

int MIDHandlingV2OSX::GetMIDVersion()
{
  return 2;
}

std::pair<uint64_t, std::wstring> MIDHandlingV2OSX::GetPrefix()
{
  return {1, L"applemacos02"};
}

} // namespace kxnetwork
