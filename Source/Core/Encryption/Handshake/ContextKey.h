#pragma once

#include "Core/Encryption/Handshake/ContextKeyBase.h"

namespace kxencrypt
{

// A context key whose values are of type T.
template <typename T>
class ContextKey : public ContextKeyBase
{
public:
  using ValueType = T;
};

} // namespace kxencrypt
