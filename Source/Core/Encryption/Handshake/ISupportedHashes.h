#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace kxencrypt
{

class HashFactory;

// The hash types a handshake side offers and accepts (1 SHA-256, 2 SHA-512; 0 none).
class ISupportedHashes
{
public:
  virtual ~ISupportedHashes();
  virtual bool IsSupported(uint32_t type) const = 0;
  virtual const std::vector<uint32_t>& GetSupported() const = 0;
  virtual boost::shared_ptr<HashFactory> CreateHashFactory(uint32_t type) const = 0;
  virtual uint32_t ChooseCommon(const std::vector<uint32_t>& offered) const = 0;
};

} // namespace kxencrypt
