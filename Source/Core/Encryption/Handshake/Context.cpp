#include "Core/Encryption/Handshake/Context.h"

namespace kxencrypt
{

Context::ValueBase::~ValueBase() = default;

bool Context::Find(const ContextKeyBase& key) const
{
  return m_Values.find(key.GetId()) != m_Values.end();
}

} // namespace kxencrypt
