#pragma once

#include <boost/shared_ptr.hpp>

namespace kxencrypt
{

class ICryptoHash;

// Makes hash objects of one hash type.
class HashFactory
{
public:
  virtual boost::shared_ptr<ICryptoHash> CreateHash() const = 0;
  virtual ~HashFactory();
};

} // namespace kxencrypt
