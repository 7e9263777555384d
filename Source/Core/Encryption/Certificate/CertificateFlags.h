#pragma once

// The flag set of a certificate (parameter 11, one byte on the wire: bit n for flag value n).

#include "Core/Helper/ProviderRecords/EnumFlags.h"

namespace kxencrypt
{

enum class CertificateFlag
{
  AuthenticatedDeviceID = 0,
  AuthenticatedProvider = 1,
  LastValue = AuthenticatedProvider,
};

using CertificateFlags = kxhelper::EnumFlags<CertificateFlag>;

} // namespace kxencrypt
