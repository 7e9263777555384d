#include "Core/Helper/MachineIdentity/MIDPrefixTransformer.h"

#include <stdexcept>

namespace kxhelper
{

MIDPrefixTransformer::MIDPrefixTransformer(std::unique_ptr<IMIDHandling> wrapped)
  : m_Wrapped(std::move(wrapped))
{
  if (!m_Wrapped)
    throw std::invalid_argument("MIDPrefixTransformer: no wrapped handler");
}

std::wstring MIDPrefixTransformer::GetMID()
{
  const std::pair<uint64_t, std::wstring> prefix = GetPrefix();
  const std::wstring wrapped = m_Wrapped->GetMID();
  return prefix.second + wrapped.substr(prefix.first);
}

} // namespace kxhelper
