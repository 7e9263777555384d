#pragma once

// Shared by the certificate tests: the test certificate authorities, keys and certificates
// written once by Data/Certificates/make-certificates.sh (signed there by openssl), raw
// certificate commands for cases that the setters cannot make, revocation results signed with
// the test CA's key, and the openssl tool as the real counterpart.

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Certificate/IRootCertificateSettings.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Signature/SignatureRSA_SHA2_512.h"
#include "Core/Encryption/Util/CreateSignableRepresentation.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "TestSupport/TestData.h"
#include "TestSupport/TestRoot.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace CertificateTestSupport
{

using Bytes = std::vector<unsigned char>;
using Params = std::map<uint8_t, Bytes>;

constexpr uint32_t MachineClientId = 123456789;

using zeliotest::TestRoot;

inline std::string DataPath(const std::string& name)
{
  return zeliotest::TestDataPath("Certificates/" + name);
}

inline Bytes ReadData(const std::string& name)
{
  return zeliotest::ReadTestData("Certificates/" + name);
}

inline Bytes ToBytes(const kxhelper::ByteArrayTuple& tuple)
{
  const unsigned char* data = tuple.get<1>().get();
  return data ? Bytes(data, data + tuple.get<0>()) : Bytes();
}

inline kxhelper::ByteArrayTuple Tuple(const Bytes& bytes)
{
  return kxhelper::MakeByteArrayTuple(bytes);
}

inline Bytes U32(uint32_t value)
{
  return Bytes{static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
               static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

inline Bytes IdBytes(const boost::uuids::uuid& id)
{
  return Bytes(id.begin(), id.end());
}

// A packed key of the test data (<name>.key: key pair, <name>.pub: public form).
inline boost::shared_ptr<kxencrypt::CryptoKeyRSA> LoadKey(const std::string& file)
{
  return boost::make_shared<kxencrypt::CryptoKeyRSA>(Tuple(ReadData(file)), kxencrypt::RandomSource());
}

inline kxencrypt::Certificate LoadCertificate(const std::string& name)
{
  return kxencrypt::Certificate(Tuple(ReadData(name + ".cert")));
}

// The parameters of a serialised command.
inline Params ParamsOf(const Bytes& serialized)
{
  kxhelper::BCommand command;
  command.DeserializeFromByteArray(Tuple(serialized));
  Params params;
  for (const auto& entry : command.GetParams())
    params[entry.first] = ToBytes(command.GetParam(entry.first));
  return params;
}

inline Bytes Serialize(const Params& params, uint8_t type = 18)
{
  kxhelper::BCommand command(type);
  for (const auto& param : params)
  {
    if (param.second.empty())
      command.AddParamEmpty(param.first);
    else
      command.AddParam(param.first, param.second.data(), param.second.size());
  }
  return ToBytes(command.Serialize());
}

// Signs the signable representation of the list in listId with the key and stores the signature
// under signatureId.
inline void SignParams(Params& params, uint8_t listId, uint8_t signatureId,
                       const boost::shared_ptr<kxencrypt::CryptoKeyRSA>& key)
{
  params.erase(signatureId);
  const Bytes unsigned_ = Serialize(params);
  kxhelper::BCommand command;
  command.DeserializeFromByteArray(Tuple(unsigned_));
  const kxencrypt::SignatureRSA_SHA2_512 signature(key);
  params[signatureId] =
      ToBytes(signature.Sign(kxencrypt::CreateSignableRepresentation(command, listId), kxencrypt::RandomSource()));
}

// Roots read from the test data in place of the deployment's settings.
class FakeRootCertificateSettings : public kxencrypt::IRootCertificateSettings
{
public:
  FakeRootCertificateSettings(std::string testFile, std::string productionFile)
    : m_TestFile(std::move(testFile))
    , m_ProductionFile(std::move(productionFile))
  {
  }
  kxhelper::ByteArrayTuple GetSerializedRootCertificate(bool test) const override
  {
    const std::string& file = test ? m_TestFile : m_ProductionFile;
    return file.empty() ? kxhelper::ByteArrayTuple() : Tuple(ReadData(file));
  }

private:
  std::string m_TestFile;
  std::string m_ProductionFile;
};

// Runs "openssl <arguments>" in the test's temporary folder. True on exit code 0.
inline bool Openssl(const std::string& arguments)
{
  const std::string command = "cd '" + TestRoot() + "' && openssl " + arguments + " >openssl.out 2>&1";
  return std::system(command.c_str()) == 0;
}

inline std::string WriteTemp(const std::string& name, const Bytes& bytes)
{
  const std::string path = TestRoot() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// openssl's RSA-PSS verification with the scheme's parameters: SHA-512, MGF1-SHA-512 and a salt
// of exactly 64 bytes.
inline bool OpensslVerifiesPss(const std::string& publicKeyPem, const Bytes& message, const Bytes& signature)
{
  WriteTemp("message.bin", message);
  WriteTemp("signature.bin", signature);
  return Openssl("dgst -sha512 -sigopt rsa_padding_mode:pss -sigopt rsa_pss_saltlen:64 -sigopt rsa_mgf1_md:sha512 "
                 "-verify '" +
                 DataPath(publicKeyPem) + "' -signature signature.bin message.bin");
}

} // namespace CertificateTestSupport
