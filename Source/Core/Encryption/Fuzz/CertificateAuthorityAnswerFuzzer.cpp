// The certificate manager reads the CA provider's answers: certificate responses and revocation
// check responses. The first byte picks which request is pending and whether the answer comes
// on the first or the second attempt; the rest is the answer command. Nothing may be stored
// that is not ours, every caller must get exactly one answer, and nothing may throw.
//
// Keys and certificates come from Tests/Data/Certificates (TestSupport/TestData.h).
#include "Core/Encryption/Certificate/CreateRevocationCheckResult.h"
#include "Core/Encryption/Certificate/IRevocationCheckResult.h"
#include "Core/Encryption/Handshake/CertificateManager.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkErrorCode.h"
#include "Core/Encryption/Tests/FakeSecureNetworkPlattform.h"
#include "Core/Encryption/Tests/FakeSecureNetworkTransport.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "TestSupport/TestData.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace CertificateAuthorityAnswerFuzzerDetail
{

kxhelper::ByteArrayTuple Data(const char* name)
{
  return kxhelper::MakeByteArrayTuple(zeliotest::ReadTestData(std::string("Certificates/") + name));
}

struct Stored
{
  kxencrypt::Certificate root{Data("root-test.cert")};
  kxencrypt::Certificate machine{Data("machine.cert")};
  boost::shared_ptr<kxencrypt::CryptoKeyRSA> key =
      boost::make_shared<kxencrypt::CryptoKeyRSA>(Data("machine.key"), kxencrypt::RandomSource());
};

const Stored& GetStored()
{
  static const Stored stored;
  return stored;
}

} // namespace CertificateAuthorityAnswerFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace kxencrypt;
  const auto& stored = CertificateAuthorityAnswerFuzzerDetail::GetStored();
  if (size < 1)
    return 0;
  auto platform = boost::make_shared<kxencrypttest::FakeSecureNetworkPlattform>();
  auto transport = boost::make_shared<kxencrypttest::FakeSecureNetworkTransport>();
  platform->portwellId = 123456789;
  platform->providerIds = {5, 7};
  platform->root = stored.root;
  // Bit 0: a certificate is stored, so a revocation check is pending; else a certificate request.
  platform->certificateData.privateKey = stored.key;
  if (data[0] & 1)
    platform->certificateData.certificate = stored.machine;
  auto manager =
      boost::make_shared<securenetwork::CertificateManager>(platform, transport, &CreateRevocationCheckResult);
  int answers = 0;
  manager->CallbackWithCertificateData([&answers](const CertificateData&, const kxhelper::CByteArrayWrapper&,
                                                  const Certificate&, const boost::system::error_code&) { ++answers; },
                                       Context());
  const kxhelper::BCommand answer = kxhelper::BCommand::FromByteArray(kxhelper::MakeByteArrayTuple(data + 1, size - 1));
  // Bit 1: the first attempt fails in transport, so the answer meets the second attempt.
  if (data[0] & 2)
    transport->Answer(kxhelper::BCommand(), make_error_code(SecureNetworkErrorCode::Timeout));
  if (transport->Unanswered() > 0)
    transport->Answer(answer);
  // A stored certificate must be for our key.
  const CertificateData now = platform->GetCertificateData();
  if (now.certificate.IsValid() && now.privateKey &&
      now.certificate.GetPublicKey().first->ExportPublicKey() != stored.key->ExportPublicKey())
    std::abort();
  transport->FailAll(make_error_code(SecureNetworkErrorCode::Timeout));
  if (answers != 1)
    std::abort();
  return 0;
}
