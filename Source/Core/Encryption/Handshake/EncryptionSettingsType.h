#pragma once

namespace kxencrypt
{

enum class EncryptionSettingsType : int
{
  Invalid = 0,
  KeepAlive = 1,
  MulticastEncryptionDerivation = 2,
  MulticastStream = 3,
};

} // namespace kxencrypt
