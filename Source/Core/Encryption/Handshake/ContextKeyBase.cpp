#include "Core/Encryption/Handshake/ContextKeyBase.h"

#include "Core/Helper/Identifiers/Guid.h"

namespace kxencrypt
{

ContextKeyBase::ContextKeyBase()
  : m_Id(kxhelper::NewGuid())
{
}

ContextKeyBase::~ContextKeyBase() = default;

} // namespace kxencrypt
