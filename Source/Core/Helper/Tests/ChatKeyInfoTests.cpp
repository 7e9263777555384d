// Key-information records of room-key distribution: their strict readers, their writers, and
// reading a package's KeyInfo only after its signature verifies with the trusted creator key.
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/ChatCommands/KeyInfo.h"
#include "Core/Helper/ChatCommands/KeyInfoPackage.h"
#include "Core/Helper/ChatCommands/KeyInfoPackageList.h"
#include "Core/Helper/ChatCommands/KeyInfoVerifier.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/ChatRecordTestHelpers.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestData.h"

#include <cryptopp/filters.h>
#include <cryptopp/osrng.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>

#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ChatKeyInfoTests
{

using namespace ChatRecordTestHelpers;
using namespace kxhelper::ChatCommands;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

const ChatEndpoint Creator(4711, ChatEndpointType::Account);
const ChatEndpoint Receiver(815, ChatEndpointType::Account);

// Runs the reader and returns the CryptoException's number and message; fails when nothing is
// thrown.
std::pair<int, std::string> Thrown(const std::function<void()>& read)
{
  try
  {
    read();
  }
  catch (const kxencrypt::CryptoException& e)
  {
    return {e.GetErrorNumber(), e.what()};
  }
  ADD_FAILURE() << "no CryptoException";
  return {-1, ""};
}

KeyInfo SampleKeyInfo()
{
  return KeyInfo(Creator, Bytes({0xC1, 0xC2}), Bytes({0xE1, 0xE2, 0xE3}), L"{6b29fc40-ca47-1067-b31d-00dd010662da}");
}

TEST(ChatKeyInfoRecord, RoundTrips)
{
  const KeyInfo written = SampleKeyInfo();
  const ByteArrayTuple bytes = KeyInfo::Serialize(written);
  const BCommand command = BCommand::FromByteArrayStrict(bytes);
  EXPECT_EQ(command.GetCommandType(), 26);
  EXPECT_EQ(command.GetCommandClass(), 25);
  EXPECT_THAT(ParamIds(command), ElementsAre(1, 2, 3, 4, 254));
  EXPECT_THAT(ToBytes(command.GetParam(1)), ElementsAre(0x67, 0x12, 0, 0, 0, 0, 0, 0x01));

  const KeyInfo read = KeyInfo::DeserializeKeyInfo(bytes);
  EXPECT_EQ(read.creatorEndpoint, Creator);
  ASSERT_TRUE(read.creatorKey);
  EXPECT_THAT(ToBytes(*read.creatorKey), ElementsAre(0xC1, 0xC2));
  EXPECT_THAT(ToBytes(read.encryptedKey), ElementsAre(0xE1, 0xE2, 0xE3));
  EXPECT_EQ(read.keyRingId, written.keyRingId);

  // Without a creator key, param 4 is not written and reads as unset.
  const KeyInfo noKey(Creator, boost::none, Bytes({1}), L"ring");
  const ByteArrayTuple noKeyBytes = KeyInfo::Serialize(noKey);
  EXPECT_THAT(ParamIds(BCommand::FromByteArrayStrict(noKeyBytes)), ElementsAre(1, 2, 3, 254));
  EXPECT_FALSE(KeyInfo::DeserializeKeyInfo(noKeyBytes).creatorKey);

  const KeyInfo defaults;
  EXPECT_EQ(defaults.creatorEndpoint, ChatEndpoint());
  EXPECT_FALSE(defaults.creatorKey);
  EXPECT_EQ(defaults.encryptedKey.get<0>(), 0u);
  EXPECT_TRUE(defaults.keyRingId.empty());
}

TEST(ChatKeyInfoRecord, LenientParts)
{
  // No class or type check, extra parameters ignored, no param 3 reads as "n.a.", an empty
  // param 4 still counts as a creator key.
  BCommand command = Record(7, 99);
  AddEndpoint(command, 1, 9, 2);
  command.AddParamByteArray(2, Bytes({5}));
  command.AddParamEmpty(4);
  command.AddParamUInt(9, 1);
  zeliotest::LogCapture capture;
  const KeyInfo read = KeyInfo::DeserializeKeyInfo(command.Serialize());
  EXPECT_EQ(read.creatorEndpoint, ChatEndpoint(9, ChatEndpointType::Machine));
  EXPECT_EQ(read.keyRingId, L"n.a.");
  ASSERT_TRUE(read.creatorKey);
  EXPECT_EQ(read.creatorKey->get<0>(), 0u);
  EXPECT_THAT(capture.Texts(), IsEmpty());
}

TEST(ChatKeyInfoRecord, FormatErrors)
{
  const ByteArrayTuple valid = KeyInfo::Serialize(SampleKeyInfo());
  const std::vector<unsigned char> validBytes = ToBytes(valid);
  const ByteArrayTuple cut = Bytes(std::vector<unsigned char>(validBytes.begin(), validBytes.begin() + 12));
  std::string parserText;
  try
  {
    BCommand::FromByteArrayStrict(cut);
  }
  catch (const kxstd::CException& e)
  {
    parserText = e.what();
  }
  ASSERT_FALSE(parserText.empty());

  BCommand type4 = BCommand::FromByteArrayStrict(valid);
  AddEndpoint(type4, 1, 4711, 4);
  BCommand fourBytes = BCommand::FromByteArrayStrict(valid);
  fourBytes.AddParamUInt(1, 4711);
  BCommand emptyKey = BCommand::FromByteArrayStrict(valid);
  emptyKey.AddParamEmpty(2);
  BCommand noKey = BCommand::FromByteArrayStrict(valid);
  noKey.RemoveParam(2);

  const std::string endpoint = "KeyInfo::DeserializeKeyInfo: Deserialization failed (invalid creatorEndpoint).";
  const std::string missing = "KeyInfo::DeserializeKeyInfo: Deserialization failed (missing encryptedKey).";
  const std::vector<std::pair<ByteArrayTuple, std::string>> cases = {
      {cut, "KeyInfo::DeserializeKeyInfo: Deserialization failed with:" + parserText},
      {type4.Serialize(), endpoint},
      {fourBytes.Serialize(), endpoint},
      {emptyKey.Serialize(), missing},
      {noKey.Serialize(), missing},
  };
  for (const auto& c : cases)
  {
    const auto thrown = Thrown([&] { KeyInfo::DeserializeKeyInfo(c.first); });
    EXPECT_EQ(thrown.first, 14);
    EXPECT_EQ(thrown.second, c.second);
  }
}

TEST(ChatKeyInfoPackageRecord, RoundTripAndFormatErrors)
{
  const KeyInfoPackage written(Receiver, KeyInfo::Serialize(SampleKeyInfo()), Bytes({0x51, 0x52}));
  const ByteArrayTuple bytes = KeyInfoPackage::Serialize(written);
  const BCommand command = BCommand::FromByteArrayStrict(bytes);
  EXPECT_EQ(command.GetCommandType(), 27);
  EXPECT_THAT(ParamIds(command), ElementsAre(1, 2, 3, 254));
  const KeyInfoPackage read = KeyInfoPackage::DeserializeKeyInfoPackage(bytes);
  EXPECT_EQ(read.receiverEndpoint, Receiver);
  EXPECT_EQ(ToBytes(read.keyInfoData), ToBytes(written.keyInfoData));
  EXPECT_THAT(ToBytes(read.signature), ElementsAre(0x51, 0x52));

  const std::string prefix = "KeyInfoPackage::DeserializeKeyInfoPackage: Deserialization failed ";
  const std::vector<std::pair<std::function<void(BCommand&)>, std::string>> cases = {
      {[](BCommand& c) { c.AddParamEmpty(3); }, prefix + "(missing signature)."},
      {[](BCommand& c) { c.RemoveParam(2); }, prefix + "(missing keyInfoData)."},
      {[](BCommand& c) { AddEndpoint(c, 1, 0, 1); }, prefix + "(invalid receiverEndpoint)."},
      // The checks run in the order endpoint, data, signature.
      {[](BCommand& c) {
         c.RemoveParam(1);
         c.RemoveParam(2);
         c.RemoveParam(3);
       },
       prefix + "(invalid receiverEndpoint)."},
  };
  for (const auto& c : cases)
  {
    BCommand broken = command;
    c.first(broken);
    const auto thrown = Thrown([&] { KeyInfoPackage::DeserializeKeyInfoPackage(broken.Serialize()); });
    EXPECT_EQ(thrown.first, 14);
    EXPECT_EQ(thrown.second, c.second);
  }
  const auto thrown = Thrown([] { KeyInfoPackage::DeserializeKeyInfoPackage(Bytes({27, 1, 1})); });
  EXPECT_THAT(thrown.second, StartsWith("KeyInfoPackage::DeserializeKeyInfoPackage: Deserialization failed with:"));
}

TEST(ChatKeyInfoPackageListRecord, Params)
{
  const BCommand onlyFlag = BCommand::FromByteArrayStrict(KeyInfoPackageList::Serialize(KeyInfoPackageList({}, 1)));
  EXPECT_EQ(onlyFlag.GetCommandType(), 28);
  EXPECT_THAT(ParamIds(onlyFlag), ElementsAre(2, 254));
  EXPECT_EQ(onlyFlag.GetParam(2).get<0>(), 0u);

  const KeyInfoPackage first(Receiver, Bytes({1}), Bytes({2}));
  const KeyInfoPackage second(Creator, Bytes({3, 3}), Bytes({4, 4}));
  const BCommand two =
      BCommand::FromByteArrayStrict(KeyInfoPackageList::Serialize(KeyInfoPackageList({first, second}, 0)));
  EXPECT_THAT(ParamIds(two), ElementsAre(1, 254));
  EXPECT_EQ(ToBytes(two.GetParam(1)),
            ToBytes(List({KeyInfoPackage::Serialize(first), KeyInfoPackage::Serialize(second)})));
  const auto packages = two.GetParamVector(1, &KeyInfoPackage::DeserializeKeyInfoPackage);
  ASSERT_EQ(packages.second.size(), 2u);
  EXPECT_EQ(packages.second[1].receiverEndpoint, Creator);
}

// Real RSA keys and signatures (RSASSA-PKCS1-v1_5 over SHA-512, as the room-key code signs),
// public keys in their DER form.
class ChatKeyInfoVerification : public testing::Test
{
protected:
  struct KeyPair
  {
    CryptoPP::RSA::PrivateKey privateKey;
    ByteArrayTuple publicKey;
  };

  // A stored 1024-bit pair of the test data (PKCS#8), in place of a generated one.
  static KeyPair LoadKeyPair(const std::string& pkcs8File)
  {
    const std::vector<unsigned char> stored = zeliotest::ReadTestData("LegacyCrypto/" + pkcs8File);
    KeyPair pair;
    CryptoPP::ArraySource storedSource(stored.data(), stored.size(), true);
    pair.privateKey.BERDecode(storedSource);
    std::string der;
    CryptoPP::StringSink sink(der);
    CryptoPP::RSA::PublicKey(pair.privateKey).DEREncode(sink);
    pair.publicKey = Text(der);
    return pair;
  }

  static ByteArrayTuple Sign(const KeyPair& signer, const ByteArrayTuple& message)
  {
    CryptoPP::AutoSeededRandomPool random;
    CryptoPP::RSASS<CryptoPP::PKCS1v15, CryptoPP::SHA512>::Signer rsa(signer.privateKey);
    std::vector<unsigned char> signature(rsa.MaxSignatureLength());
    signature.resize(rsa.SignMessage(random, message.get<1>().get(), message.get<0>(), signature.data()));
    return Bytes(signature);
  }

  static bool Check(const ByteArrayTuple& publicKey, const ByteArrayTuple& message, const ByteArrayTuple& signature)
  {
    try
    {
      CryptoPP::RSA::PublicKey key;
      CryptoPP::ArraySource source(publicKey.get<1>().get(), publicKey.get<0>(), true);
      key.BERDecode(source);
      CryptoPP::RSASS<CryptoPP::PKCS1v15, CryptoPP::SHA512>::Verifier rsa(key);
      return rsa.VerifyMessage(message.get<1>().get(), message.get<0>(), signature.get<1>().get(), signature.get<0>());
    }
    catch (const CryptoPP::Exception&)
    {
      return false;
    }
  }

  // A package for the receiver, made and signed by the signer in the name of the creator.
  static ByteArrayTuple Package(const KeyPair& signer, const ChatEndpoint& creator, const ByteArrayTuple& roomKey)
  {
    const ByteArrayTuple keyInfoData =
        KeyInfo::Serialize(KeyInfo(creator, signer.publicKey, roomKey, L"{00000000-0000-4000-8000-000000000001}"));
    return KeyInfoPackage::Serialize(KeyInfoPackage(Receiver, keyInfoData, Sign(signer, keyInfoData)));
  }

  KeyInfoVerifier Verifier() const
  {
    std::map<ChatEndpoint, ByteArrayTuple> trusted = {{Creator, m_Creator.publicKey}};
    return KeyInfoVerifier(
        [trusted](const ChatEndpoint& endpoint) -> boost::optional<ByteArrayTuple> {
          const auto found = trusted.find(endpoint);
          if (found == trusted.end())
            return boost::none;
          return found->second;
        },
        &Check);
  }

  KeyPair m_Creator = LoadKeyPair("partner-signature.pk8.der");
  KeyPair m_Forger = LoadKeyPair("own-signature.pk8.der");
};

TEST_F(ChatKeyInfoVerification, PackageSignedByTheTrustedCreatorKey)
{
  const KeyInfo keyInfo = Verifier().ReadVerifiedKeyInfo(Package(m_Creator, Creator, Bytes({0xAA, 0xBB})));
  EXPECT_EQ(keyInfo.creatorEndpoint, Creator);
  EXPECT_THAT(ToBytes(keyInfo.encryptedKey), ElementsAre(0xAA, 0xBB));
  ASSERT_TRUE(keyInfo.creatorKey);
  EXPECT_EQ(ToBytes(*keyInfo.creatorKey), ToBytes(m_Creator.publicKey));
}

TEST_F(ChatKeyInfoVerification, ForgedPackageCarryingItsOwnKeyIsRefused)
{
  // Consistent with itself: it verifies against the key it carries...
  const ByteArrayTuple forged = Package(m_Forger, Creator, Bytes({0x66}));
  const KeyInfoPackage package = KeyInfoPackage::DeserializeKeyInfoPackage(forged);
  const KeyInfo carried = KeyInfo::DeserializeKeyInfo(package.keyInfoData);
  ASSERT_TRUE(Check(*carried.creatorKey, package.keyInfoData, package.signature));

  // ...but not against the key trusted for the creator it names.
  const auto thrown = Thrown([&] { Verifier().ReadVerifiedKeyInfo(forged); });
  EXPECT_EQ(thrown.first, 11);
  EXPECT_THAT(thrown.second, HasSubstr("signature does not verify with the trusted key of creator "
                                       "[Type=Account, Id=4711] (key MD5 "));
}

TEST_F(ChatKeyInfoVerification, TamperedOrUntrustedPackagesAreRefused)
{
  // A signature over other bytes.
  const KeyInfoPackage genuine = KeyInfoPackage::DeserializeKeyInfoPackage(Package(m_Creator, Creator, Bytes({1})));
  KeyInfo swapped = KeyInfo::DeserializeKeyInfo(genuine.keyInfoData);
  swapped.encryptedKey = Bytes({2});
  const KeyInfoPackage tampered(Receiver, KeyInfo::Serialize(swapped), genuine.signature);
  EXPECT_EQ(Thrown([&] { Verifier().ReadVerifiedKeyInfo(tampered); }).first, 11);

  // No key trusted for the creator named in the KeyInfo.
  const ChatEndpoint stranger(1, ChatEndpointType::Machine);
  const auto untrusted = Thrown([&] { Verifier().ReadVerifiedKeyInfo(Package(m_Creator, stranger, Bytes({1}))); });
  EXPECT_EQ(untrusted.first, 1);
  EXPECT_EQ(untrusted.second, "KeyInfoVerifier::ReadVerifiedKeyInfo: no trusted key for creator [Type=Machine, Id=1]");

  // Malformed packages keep the readers' format errors.
  EXPECT_EQ(Thrown([&] { Verifier().ReadVerifiedKeyInfo(Bytes({1, 2, 3})); }).first, 14);
  const KeyInfoPackage notAKeyInfo(Receiver, Bytes({1, 2, 3}), Bytes({4}));
  EXPECT_EQ(Thrown([&] { Verifier().ReadVerifiedKeyInfo(notAKeyInfo); }).first, 14);

  // Without a lookup or a check nothing is trusted.
  const ByteArrayTuple good = Package(m_Creator, Creator, Bytes({1}));
  EXPECT_EQ(Thrown([&] { KeyInfoVerifier(nullptr, &Check).ReadVerifiedKeyInfo(good); }).first, 1);
  EXPECT_EQ(Thrown([&] {
              KeyInfoVerifier(
                  [this](const ChatEndpoint&) { return boost::optional<ByteArrayTuple>(m_Creator.publicKey); }, nullptr)
                  .ReadVerifiedKeyInfo(good);
            }).first,
            11);
}

} // namespace ChatKeyInfoTests
