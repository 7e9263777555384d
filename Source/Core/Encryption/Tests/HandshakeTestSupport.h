#pragma once

// Shared by the handshake tests: the test PKI of Data/Certificates (root-test, ca signed by it,
// machine signed by ca with its validity proof) and a command that carries a machine
// certificate the way the hello messages do (certificate 3, proof 8, CA 14).

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Tests/CertificateTestSupport.h"
#include "Core/Helper/BCommand/BCommand.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace HandshakeTestSupport
{

using CertificateTestSupport::LoadCertificate;
using CertificateTestSupport::LoadKey;
using CertificateTestSupport::ReadData;
using CertificateTestSupport::Tuple;

inline kxencrypt::Certificate Root()
{
  return LoadCertificate("root-test");
}
inline kxencrypt::Certificate CA()
{
  return LoadCertificate("ca");
}
inline kxencrypt::Certificate Machine()
{
  return LoadCertificate("machine");
}
inline boost::shared_ptr<kxencrypt::CryptoKeyRSA> MachineKey()
{
  return LoadKey("machine.key");
}
inline boost::shared_ptr<kxencrypt::CryptoKeyRSA> MachinePublicKey()
{
  return LoadKey("machine.pub");
}
inline kxhelper::ByteArrayTuple Proof()
{
  return Tuple(ReadData("revocation.result"));
}

// A time before the proof's end (2038-01-19).
inline boost::posix_time::ptime Now()
{
  return boost::posix_time::ptime(boost::gregorian::date(2030, 1, 1));
}

inline kxhelper::BCommand CertificateCommand(bool withProof = true, bool withCA = true)
{
  kxhelper::BCommand command(1, 15, boost::shared_ptr<const kxhelper::BCommand>());
  command.AddParamByteArray(3, Machine().Serialize());
  if (withProof)
    command.AddParamByteArray(8, Proof());
  if (withCA)
    command.AddParamByteArray(14, CA().Serialize());
  return command;
}

} // namespace HandshakeTestSupport
