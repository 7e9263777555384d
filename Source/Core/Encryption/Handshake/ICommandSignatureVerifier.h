#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <set>

namespace kxhelper
{
class BCommand;
}

namespace kxencrypt
{

class Certificate;

// Checks a command's signature over its signed-parameter list, and that the list covers every
// required id and every optional id the command carries.
class ICommandSignatureVerifier
{
public:
  class IFactory
  {
  public:
    virtual ~IFactory();
    // Empty when the certificate cannot verify signatures.
    virtual boost::shared_ptr<ICommandSignatureVerifier> Create(const Certificate& certificate) const = 0;
  };

  virtual ~ICommandSignatureVerifier();
  virtual bool Verify(const kxhelper::BCommand& command, uint8_t listParam, uint8_t signatureParam,
                      const std::set<uint8_t>& required, const std::set<uint8_t>& optional) const = 0;
};

} // namespace kxencrypt
