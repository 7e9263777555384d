#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace kxencrypt
{

class CipherFactory;

// The cipher types a handshake side offers and accepts (1 AES-EAX, 2 AES-CCM, 3 AES-GCM; 0 none).
class ISupportedCiphers
{
public:
  virtual ~ISupportedCiphers();
  virtual bool IsSupported(uint32_t type) const = 0;
  virtual const std::vector<uint32_t>& GetSupported() const = 0;
  virtual boost::shared_ptr<CipherFactory> CreateCipherFactory(uint32_t type) const = 0;
  // The first own type, in own order, that the offer names anywhere; 0 when none.
  virtual uint32_t ChooseCommon(const std::vector<uint32_t>& offered) const = 0;
};

} // namespace kxencrypt
