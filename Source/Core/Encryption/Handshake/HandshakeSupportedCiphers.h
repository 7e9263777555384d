#pragma once

#include "Core/Encryption/Handshake/ISupportedCiphers.h"

namespace kxencrypt
{

// Reads the one process-wide list 3, 1, 2 (AES-GCM preferred).
class HandshakeSupportedCiphers : public ISupportedCiphers
{
public:
  bool IsSupported(uint32_t type) const override;
  const std::vector<uint32_t>& GetSupported() const override;
  boost::shared_ptr<CipherFactory> CreateCipherFactory(uint32_t type) const override;
  uint32_t ChooseCommon(const std::vector<uint32_t>& offered) const override;
};

// The first type of the own list, in own order, that also stands in the offered list; 0 when none.
uint32_t ChooseCommonType(const std::vector<uint32_t>& own, const std::vector<uint32_t>& offered);

} // namespace kxencrypt
