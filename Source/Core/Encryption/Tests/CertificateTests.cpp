// Certificates: the serialised layout, reading rules, signed flags, the mutable and machine
// variants, the text form and the configured root certificates.
#include "CertificateTestSupport.h"

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Certificate/CertificateMachine.h"
#include "Core/Encryption/Certificate/CertificateMutable.h"
#include "Core/Encryption/Certificate/CertificateTypes.h"
#include "Core/Encryption/Certificate/GetRootCertificate.h"
#include "Core/Encryption/Certificate/IRootCertificateSettings.h"
#include "Core/Helper/Encryption/SecureNetworkException.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/OwnProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace CertificateTests
{

using namespace CertificateTestSupport;
using kxencrypt::Certificate;
using kxencrypt::CertificateMachine;
using kxencrypt::CertificateMutable;

std::wstring IdText(const Bytes& id)
{
  static const wchar_t digits[] = L"0123456789abcdef";
  std::wstring text = L"{";
  for (size_t i = 0; i < id.size(); ++i)
  {
    if (i == 4 || i == 6 || i == 8 || i == 10)
      text += L'-';
    text += digits[id[i] >> 4];
    text += digits[id[i] & 15];
  }
  return text + L"}";
}

// The parameters of the machine certificate of the test data.
Params MachineParams()
{
  return ParamsOf(ReadData("machine.cert"));
}

TEST(CertificateTest, RootLayoutAsWrittenByTheScript)
{
  const Bytes bytes = ReadData("root-test.cert");
  ASSERT_EQ(608u, bytes.size());
  EXPECT_EQ(0x12, bytes[0]);
  EXPECT_EQ(7, bytes[1]);
  const Params params = ParamsOf(bytes);
  const std::map<uint8_t, size_t> lengths = {{1, 16}, {2, 273}, {3, 4}, {8, 16}, {9, 5}, {10, 256}, {254, 1}};
  ASSERT_EQ(lengths.size(), params.size());
  for (const auto& length : lengths)
    EXPECT_EQ(length.second, params.at(length.first).size()) << int(length.first);

  const Certificate root(Tuple(bytes));
  ASSERT_TRUE(root.IsValid());
  EXPECT_EQ(std::make_pair(uint32_t(kxencrypt::CERT_CA), true), root.GetCertificateType());
  EXPECT_EQ(params.at(1), IdBytes(root.GetCertificateID().first));
  EXPECT_EQ(params.at(1), IdBytes(root.GetSignerID().first));
  EXPECT_EQ((std::make_pair(std::vector<uint8_t>{1, 2, 3, 8, 9}, true)), root.GetSingedFields());
  EXPECT_EQ(params.at(10), ToBytes(root.GetSignature()));
  EXPECT_EQ(Bytes(params.at(2)), ToBytes(root.GetPublicKey().first->ExportPublicKey()));
  EXPECT_TRUE(root.GetPublicKey().second);
  EXPECT_FALSE(root.GetPublicKey().first->IsSecret());
  EXPECT_TRUE(root.GetPublicKey().first->IsWrappingKey());
  EXPECT_EQ(bytes, ToBytes(root.Serialize()));
}

TEST(CertificateTest, MachineCertificateFieldsAndText)
{
  const Params params = MachineParams();
  const CertificateMachine machine(Tuple(ReadData("machine.cert")));
  ASSERT_TRUE(machine.IsValid());
  EXPECT_EQ(std::make_pair(MachineClientId, true), machine.GetPortwellID());
  EXPECT_EQ((std::make_pair(std::vector<uint32_t>{5, 7}, true)), machine.GetProviderIDs());
  EXPECT_EQ(0u, machine.GetCertificateFlags().first.GetMask());
  EXPECT_TRUE(machine.GetCertificateFlags().second);

  const std::wstring expected = L" Certificate: Type: CERT_MACHINE(s) ID: " + IdText(params.at(1)) + L"(s) Signer: " +
                                IdText(params.at(8)) +
                                L"(s) Signed Fields:1,2,3,4,5,8,9,11(s) Key: Type:1 Wrap: 1(s) Flags: [no flag set](s)";
  EXPECT_EQ(expected, Certificate(machine).ToString());
  EXPECT_EQ(expected + L" PortwellID: 123456789(s) AdditionalIDs: [ 5 7 ](s)", machine.ToString());
}

// Parameters whose length is not the expected one read as zero; provider IDs ignore trailing
// bytes; flag bits above bit 1 are ignored.
TEST(CertificateTest, ReadingRulesForOddLengths)
{
  struct Case
  {
    const char* name;
    uint8_t id;
    Bytes value;
    std::function<void(const CertificateMachine&)> check;
  };
  const Case cases[] = {
      {"id of 15 bytes", 1, Bytes(15, 0xAB),
       [](const CertificateMachine& c) { EXPECT_TRUE(c.GetCertificateID().first.is_nil()); }},
      {"signer of 17 bytes", 8, Bytes(17, 0xAB),
       [](const CertificateMachine& c) { EXPECT_TRUE(c.GetSignerID().first.is_nil()); }},
      {"client id of 5 bytes", 4, Bytes{1, 2, 3, 4, 5},
       [](const CertificateMachine& c) { EXPECT_EQ(0u, c.GetPortwellID().first); }},
      {"client id of 3 bytes", 4, Bytes{1, 2, 3},
       [](const CertificateMachine& c) { EXPECT_EQ(0u, c.GetPortwellID().first); }},
      {"providers of 10 bytes", 5, Bytes{1, 0, 0, 0, 2, 0, 0, 0, 9, 9},
       [](const CertificateMachine& c) {
         EXPECT_EQ((std::vector<uint32_t>{1, 2}), c.GetProviderIDs().first);
       }},
      {"providers of 3 bytes", 5, Bytes{1, 0, 0},
       [](const CertificateMachine& c) { EXPECT_TRUE(c.GetProviderIDs().first.empty()); }},
      {"flags 0xFF", 11, Bytes{0xFF},
       [](const CertificateMachine& c) { EXPECT_EQ(3u, c.GetCertificateFlags().first.GetMask()); }},
      {"flags of 2 bytes", 11, Bytes{3, 3},
       [](const CertificateMachine& c) { EXPECT_EQ(0u, c.GetCertificateFlags().first.GetMask()); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Params params = MachineParams();
    params[c.id] = c.value;
    const CertificateMachine machine(Tuple(Serialize(params)));
    ASSERT_TRUE(machine.IsValid());
    c.check(machine);
  }

  // A type of the wrong length reads as 0, which a machine certificate is not.
  Params params = MachineParams();
  params[3] = Bytes{2, 0};
  EXPECT_EQ(0u, Certificate(Tuple(Serialize(params))).GetCertificateType().first);
  EXPECT_FALSE(CertificateMachine(Tuple(Serialize(params))).IsValid());
}

TEST(CertificateTest, InvalidInputGivesInvalidCertificate)
{
  struct Case
  {
    const char* name;
    Bytes bytes;
    const wchar_t* log; // the level-300 line, or a prefix of it
  };
  const Bytes good = ReadData("machine.cert");
  Params noKey = MachineParams();
  noKey.erase(2);
  Params badKey = MachineParams();
  badKey[2] = Bytes{1, 2, 3};
  Params evenModulus = MachineParams();
  evenModulus[2][271] &= ~1; // the last byte of n in the packed public key
  Params noClass = MachineParams();
  noClass.erase(254);
  Params otherClass = MachineParams();
  otherClass[254] = Bytes{14};
  Bytes countTooHigh = good;
  ++countTooHigh[1];
  // Class and key come first, a truncated parameter after them: what was read before the error
  // looks like a certificate, but the bytes do not parse.
  Bytes classFirst = {18, 3, 254, 1, 0, 0, 0, 15};
  const Bytes key = MachineParams().at(2);
  classFirst.insert(classFirst.end(),
                    {2, static_cast<unsigned char>(key.size()), static_cast<unsigned char>(key.size() >> 8), 0, 0});
  classFirst.insert(classFirst.end(), key.begin(), key.end());
  classFirst.insert(classFirst.end(), {1, 16, 0, 0, 0, 0xAA});

  const Case cases[] = {
      {"empty", {}, L"Certificate::Certificate, error parsing Certificate exception: "},
      {"truncated", Bytes(good.begin(), good.end() - 1),
       L"Certificate::Certificate, error parsing Certificate exception: "},
      {"count too high", countTooHigh, L"Certificate::Certificate, error parsing Certificate exception: "},
      {"class before a truncated parameter", classFirst,
       L"Certificate::Certificate, error parsing Certificate exception: "},
      {"other command type", Serialize(MachineParams(), 17), nullptr},
      {"no class", Serialize(noClass), nullptr},
      {"class 14", Serialize(otherClass), nullptr},
      {"no public key", Serialize(noKey),
       L"Certificate::Certificate: Invalid public key:  exception: StoredDataKeyRSA: empty key import"},
      {"public key not packed", Serialize(badKey), L"Certificate::Certificate: Invalid public key:  exception: "},
      {"even modulus", Serialize(evenModulus),
       L"Certificate::Certificate: Invalid public key:  exception: StoredDataKeyRSA: invalid public key"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    zeliotest::LogCapture log(300);
    const Certificate certificate(Tuple(c.bytes));
    EXPECT_FALSE(certificate.IsValid());
    EXPECT_EQ(L"Invalid Certificate", certificate.ToString());
    EXPECT_FALSE(certificate.IsFieldSigned(1));
    if (c.log != nullptr)
      EXPECT_TRUE(log.ContainsSubstring(c.log));
    else
      EXPECT_TRUE(log.Texts().empty());
  }
}

TEST(CertificateTest, EveryPrefixOfACertificateIsInvalid)
{
  const Bytes good = ReadData("machine.cert");
  for (size_t length = 0; length < good.size(); ++length)
    EXPECT_FALSE(Certificate(Tuple(Bytes(good.begin(), good.begin() + length))).IsValid()) << length;
}

TEST(CertificateTest, GettersOfAnInvalidCertificateThrow)
{
  const Certificate invalid;
  const CertificateMachine machine;
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"GetSignableBytes: !IsValid()", [&] { invalid.GetSignableBytes(); }},
      {"GetCertificateID: !IsValid()", [&] { invalid.GetCertificateID(); }},
      {"GetPublicKey: !IsValid()", [&] { invalid.GetPublicKey(); }},
      {"GetSignerID: !IsValid()", [&] { invalid.GetSignerID(); }},
      {"GetSignature: !IsValid()", [&] { invalid.GetSignature(); }},
      {"GetCertificateFlags: !IsValid()", [&] { invalid.GetCertificateFlags(); }},
      {"GetCertificateType: !IsValid()", [&] { invalid.GetCertificateType(); }},
      {"Certificate::Serialize: !IsValid()", [&] { invalid.Serialize(); }},
      {"GetSingedFields: !IsValid()", [&] { invalid.GetSingedFields(); }},
      {"CertificateMachine::GetPortwellID: !IsValid()", [&] { machine.GetPortwellID(); }},
      {"CertificateMachine::GetProviderIDs: !IsValid()", [&] { machine.GetProviderIDs(); }},
      {"Certificate::Serialize: !IsValid()", [&] { CertificateMutable copy(invalid); }},
  };
  for (const auto& c : cases)
  {
    try
    {
      c.second();
      ADD_FAILURE() << c.first << " did not throw";
    }
    catch (const kxencrypt::SecureNetworkException& e)
    {
      EXPECT_STREQ(c.first, e.what());
    }
  }
  EXPECT_EQ(L"Invalid Certificate", invalid.ToString());
  EXPECT_EQ(L"Invalid Certificate No Machine Data", machine.ToString());
  // A copy of an invalid certificate is invalid and empty.
  EXPECT_FALSE(Certificate(invalid).IsValid());
}

TEST(CertificateTest, MachineVariantRefusesOtherTypes)
{
  const Certificate ca = LoadCertificate("ca");
  ASSERT_TRUE(ca.IsValid());
  EXPECT_FALSE(CertificateMachine(ca).IsValid());
  EXPECT_FALSE(CertificateMachine(Tuple(ReadData("ca.cert"))).IsValid());
  EXPECT_TRUE(ca.IsValid()); // the source keeps its parameter set
  EXPECT_TRUE(CertificateMachine(LoadCertificate("machine")).IsValid());
}

TEST(CertificateTest, SignatureWithoutSelfInListSignsNothing)
{
  Params params = MachineParams();
  params[9] = Bytes{1, 2, 3, 4, 5, 8, 11};
  const CertificateMachine machine(Tuple(Serialize(params)));
  ASSERT_TRUE(machine.IsValid());
  EXPECT_FALSE(machine.GetCertificateID().second);
  EXPECT_FALSE(machine.GetSignerID().second);
  EXPECT_FALSE(machine.GetPublicKey().second);
  EXPECT_FALSE(machine.GetCertificateType().second);
  EXPECT_FALSE(machine.GetCertificateFlags().second);
  EXPECT_FALSE(machine.GetSingedFields().second);
  EXPECT_FALSE(machine.GetPortwellID().second);
  EXPECT_FALSE(machine.GetProviderIDs().second);
  EXPECT_NE(std::wstring::npos, machine.ToString().find(L"CERT_MACHINE(u)"));

  // An empty signature does not sign either.
  params = MachineParams();
  params[10] = Bytes();
  EXPECT_FALSE(Certificate(Tuple(Serialize(params))).GetCertificateID().second);
}

TEST(CertificateTest, SignableBytesFollowTheStoredList)
{
  EXPECT_EQ((Bytes{0x09, 0x01, 0x00, 0x00, 0x00, 0x09}), ToBytes(CertificateMutable().GetSignableBytes()));

  // Stored order and duplicates count; a listed but missing parameter has length 0.
  Params params = MachineParams();
  params[9] = Bytes{3, 9, 3, 7};
  const Certificate certificate(Tuple(Serialize(params)));
  const Bytes expected = {3, 4, 0, 0, 0, 2, 0, 0, 0, 9, 4, 0, 0, 0, 3, 9,
                          3, 7, 3, 4, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 0};
  EXPECT_EQ(expected, ToBytes(certificate.GetSignableBytes()));
  EXPECT_EQ((std::vector<uint8_t>{3, 9, 3, 7}), certificate.GetSingedFields().first);
}

TEST(CertificateTest, SerialiseAndParseAgainGivesTheSameCertificate)
{
  for (const char* name : {"root-test", "ca", "machine"})
  {
    SCOPED_TRACE(name);
    const Certificate original = LoadCertificate(name);
    const Certificate again(original.Serialize());
    EXPECT_EQ(ToBytes(original.Serialize()), ToBytes(again.Serialize()));
    EXPECT_EQ(ToBytes(original.GetSignableBytes()), ToBytes(again.GetSignableBytes()));
    EXPECT_EQ(original.ToString(), again.ToString());
  }
}

TEST(CertificateTest, TextOfOtherTypesAndFlags)
{
  struct Case
  {
    uint32_t type;
    Bytes flags;
    std::wstring typeText;
    std::wstring flagText;
  };
  const Case cases[] = {
      {7, {0}, L" Certificate: Type: 7(s)", L" Flags: [no flag set](s)"},
      {3, {3}, L" Certificate: Type: CERT_ACCOUNT(s)", L" Flags: [AuthenticatedDeviceID, AuthenticatedProvider](s)"},
      {0, {2}, L" Certificate: Type: CERT_INVALID(s)", L" Flags: [AuthenticatedProvider](s)"},
      {1, {0xFD}, L" Certificate: Type: CERT_CA(s)", L" Flags: [AuthenticatedDeviceID](s)"},
      {0xFFFFFFFF, {}, L" Certificate: Type: -1(s)", L" Flags: [no flag set](u)"},
  };
  for (const Case& c : cases)
  {
    Params params = MachineParams();
    params[3] = U32(c.type);
    if (c.flags.empty())
    {
      params.erase(11);
      params[9] = Bytes{1, 2, 3, 4, 5, 8, 9};
    }
    else
      params[11] = c.flags;
    const std::wstring text = Certificate(Tuple(Serialize(params))).ToString();
    EXPECT_EQ(0u, text.find(c.typeText)) << text;
    EXPECT_NE(std::wstring::npos, text.find(c.flagText)) << text;
  }
}

TEST(CertificateTest, FlagValueBeyondLastIsLoggedAndIgnored)
{
  zeliotest::LogCapture log(300);
  kxencrypt::CertificateFlags flags;
  flags.With(static_cast<kxencrypt::CertificateFlag>(2));
  EXPECT_TRUE(flags.IsEmpty());
  EXPECT_TRUE(log.Contains(L"EnumFlags::With: given value 2 beyond LastValue"));
}

TEST(CertificateMutableTest, NewMutableIsValidUnsignedAndKeyless)
{
  const CertificateMutable certificate;
  EXPECT_TRUE(certificate.IsValid());
  EXPECT_EQ((Bytes{18, 2, 9, 1, 0, 0, 0, 9, 254, 1, 0, 0, 0, 15}), ToBytes(certificate.Serialize()));
  EXPECT_FALSE(certificate.GetPublicKey().first);
  EXPECT_FALSE(certificate.IsFieldSigned(9));
}

TEST(CertificateMutableTest, SettersWriteTheirParametersAndListThem)
{
  CertificateMutable certificate;
  boost::uuids::uuid id{};
  id.data[0] = 0x11;
  boost::uuids::uuid signer{};
  signer.data[15] = 0x22;
  certificate.SetCertificateID(id);
  certificate.SetPublicKey(LoadKey("machine.key"));
  certificate.SetCertificateType(kxencrypt::CERT_MACHINE);
  certificate.SetPortwellID(0x01020304);
  certificate.SetProviderIDs({5, 0x0A0B0C0D});
  certificate.SetSignerID(signer);
  certificate.SetCertificateFlags(kxencrypt::CertificateFlags{kxencrypt::CertificateFlag::AuthenticatedProvider});

  const Params params = ParamsOf(ToBytes(certificate.Serialize()));
  const Params expected = {
      {1, IdBytes(id)},
      {2, ReadData("machine.pub")},
      {3, U32(2)},
      {4, Bytes{4, 3, 2, 1}},
      {5, Bytes{5, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A}},
      {8, IdBytes(signer)},
      {9, Bytes{1, 2, 3, 4, 5, 8, 9, 11}},
      {11, Bytes{2}},
      {254, Bytes{15}},
  };
  EXPECT_EQ(expected, params);
  // The key was parsed back from its packed public form.
  EXPECT_FALSE(certificate.GetPublicKey().first->IsSecret());

  // An empty provider list writes nothing but is listed.
  CertificateMutable empty;
  empty.SetProviderIDs({});
  EXPECT_EQ((Bytes{5, 9}), ParamsOf(ToBytes(empty.Serialize())).at(9));
  EXPECT_EQ(0u, ParamsOf(ToBytes(empty.Serialize())).count(5));
}

TEST(CertificateMutableTest, NewListedFieldDropsTheSignatureAListedOneKeepsIt)
{
  const Certificate machine = LoadCertificate("machine");
  CertificateMutable certificate(machine);
  ASSERT_TRUE(certificate.GetCertificateType().second);

  certificate.SetCertificateType(kxencrypt::CERT_ACCOUNT);
  EXPECT_TRUE(certificate.GetCertificateType().second);
  EXPECT_EQ(256u, certificate.GetSignature().get<0>());

  // Without 5 in the list, setting provider IDs unsigns the certificate.
  Params params = MachineParams();
  params[9] = Bytes{1, 2, 3, 4, 8, 9, 11};
  CertificateMutable lacking5((Certificate(Tuple(Serialize(params)))));
  ASSERT_TRUE(lacking5.GetCertificateType().second);
  lacking5.SetProviderIDs({5});
  EXPECT_FALSE(lacking5.GetCertificateType().second);
  EXPECT_EQ(0u, lacking5.GetSignature().get<0>());
  EXPECT_EQ(0u, ParamsOf(ToBytes(lacking5.Serialize())).count(10));

  // SetSignature signs again; an empty one does not.
  lacking5.SetSignature(machine.GetSignature());
  EXPECT_TRUE(lacking5.GetCertificateType().second);
  lacking5.SetSignature(kxhelper::ByteArrayTuple());
  EXPECT_FALSE(lacking5.GetCertificateType().second);
  EXPECT_EQ(0u, ParamsOf(ToBytes(lacking5.Serialize())).count(10));
}

// A signature that did not count (9 unlisted) must not start counting once the mutable copy
// lists 9: it was made over another list.
TEST(CertificateMutableTest, StaleSignatureIsDroppedWhenTheListChanges)
{
  Params params = MachineParams();
  params[9] = Bytes{1, 2, 3, 4, 5, 8, 11};
  const Certificate unlistedSelf(Tuple(Serialize(params)));
  ASSERT_FALSE(unlistedSelf.IsFieldSigned(1));

  const CertificateMutable copy(unlistedSelf);
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 8, 9, 11}), copy.GetSingedFields().first);
  EXPECT_EQ(0u, copy.GetSignature().get<0>());
  const Certificate reread(copy.Serialize());
  EXPECT_FALSE(reread.IsFieldSigned(1));
  EXPECT_FALSE(copy.IsFieldSigned(1));
}

TEST(CertificateMutableTest, ChangesNeverReachOtherCertificates)
{
  const Certificate source = LoadCertificate("machine");
  const Bytes before = ToBytes(source.Serialize());

  CertificateMutable mutableCopy(source);
  mutableCopy.SetPortwellID(1);
  EXPECT_EQ(before, ToBytes(source.Serialize()));

  // A certificate copied from a mutable one keeps its fields when the mutable one changes.
  const Certificate snapshot(mutableCopy);
  const Bytes snapshotBytes = ToBytes(snapshot.Serialize());
  mutableCopy.SetProviderIDs({99});
  mutableCopy.SetSignature(Tuple(Bytes(256, 1)));
  EXPECT_EQ(snapshotBytes, ToBytes(snapshot.Serialize()));
  EXPECT_EQ(std::make_pair(uint32_t(1), true), CertificateMachine(snapshot).GetPortwellID());

  // Assigning a mutable certificate parses its fields again.
  Certificate assigned;
  assigned = mutableCopy;
  EXPECT_TRUE(assigned.IsValid());
  EXPECT_EQ(ToBytes(mutableCopy.Serialize()), ToBytes(assigned.Serialize()));
  EXPECT_TRUE(assigned.GetPublicKey().first);
  EXPECT_TRUE(assigned.IsFieldSigned(5));
}

TEST(CertificateRootTest, ConfiguredRootsAreParsedOnceAndKept)
{
  ZELIOTEST_IN_OWN_PROCESS();
  kxencrypt::IRootCertificateSettings::Register(
      std::make_shared<FakeRootCertificateSettings>("root-test.cert", "root-production.cert"));
  const Certificate& test = kxencrypt::GetRootCertificate(true);
  const Certificate& production = kxencrypt::GetRootCertificate(false);
  ASSERT_TRUE(test.IsValid());
  ASSERT_TRUE(production.IsValid());
  EXPECT_EQ(ReadData("root-test.cert"), ToBytes(test.Serialize()));
  EXPECT_EQ(ReadData("root-production.cert"), ToBytes(production.Serialize()));
  EXPECT_EQ(&test, &kxencrypt::GetRootCertificate(true));

  // Later settings do not replace a root in use.
  kxencrypt::IRootCertificateSettings::Register(
      std::make_shared<FakeRootCertificateSettings>("root-production.cert", "root-test.cert"));
  EXPECT_EQ(ReadData("root-test.cert"), ToBytes(kxencrypt::GetRootCertificate(true).Serialize()));
}

TEST(CertificateRootTest, MissingOrUnusableRootIsInvalidAndNotKept)
{
  ZELIOTEST_IN_OWN_PROCESS();
  zeliotest::LogCapture log(300);
  EXPECT_FALSE(kxencrypt::GetRootCertificate(true).IsValid());
  EXPECT_TRUE(log.Contains(L"GetRootCertificate: no root certificate configured (test: 1)"));

  // Not self-signed (ca is signed by root-test), a machine certificate, nothing configured.
  const char* unusable[] = {"ca.cert", "machine.cert", ""};
  for (const char* file : unusable)
  {
    SCOPED_TRACE(file);
    log.Clear();
    kxencrypt::IRootCertificateSettings::Register(std::make_shared<FakeRootCertificateSettings>(file, file));
    EXPECT_FALSE(kxencrypt::GetRootCertificate(true).IsValid());
    EXPECT_TRUE(log.Contains(L"GetRootCertificate: configured root certificate is not a self-signed CA (test: 1)"));
  }

  kxencrypt::IRootCertificateSettings::Register(std::make_shared<FakeRootCertificateSettings>("root-test.cert", ""));
  EXPECT_TRUE(kxencrypt::GetRootCertificate(true).IsValid());
  EXPECT_FALSE(kxencrypt::GetRootCertificate(false).IsValid());
}

} // namespace CertificateTests
