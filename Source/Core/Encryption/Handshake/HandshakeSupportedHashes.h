#pragma once

#include "Core/Encryption/Handshake/ISupportedHashes.h"

namespace kxencrypt
{

// Reads the one process-wide list 2, 1 (SHA-512 preferred).
class HandshakeSupportedHashes : public ISupportedHashes
{
public:
  bool IsSupported(uint32_t type) const override;
  const std::vector<uint32_t>& GetSupported() const override;
  boost::shared_ptr<HashFactory> CreateHashFactory(uint32_t type) const override;
  uint32_t ChooseCommon(const std::vector<uint32_t>& offered) const override;
};

} // namespace kxencrypt
