#pragma once

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Handshake/ICommandSignatureVerifier.h"

#include <boost/core/noncopyable.hpp>

namespace kxencrypt
{

class CommandSignatureVerifier : public ICommandSignatureVerifier, private boost::noncopyable
{
public:
  class Factory : public ICommandSignatureVerifier::IFactory, private boost::noncopyable
  {
  public:
    boost::shared_ptr<ICommandSignatureVerifier> Create(const Certificate& certificate) const override;
  };

  explicit CommandSignatureVerifier(const Certificate& certificate);

  bool Verify(const kxhelper::BCommand& command, uint8_t listParam, uint8_t signatureParam,
              const std::set<uint8_t>& required, const std::set<uint8_t>& optional) const override;

private:
  const Certificate m_Certificate;
};

} // namespace kxencrypt
