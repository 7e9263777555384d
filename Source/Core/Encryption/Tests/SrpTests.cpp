// SRP against values computed independently: Tests/Data/Srp/make-srp-vectors.py works them out
// with Python integers and hashlib over the RFC 5054 2048-bit group as the system's OpenSSL ships
// it, and srp-vectors.txt is its checked-in output.
//
// RFC 5054's own test vector (Appendix B) does not apply: it is SRP-6a over the 1024-bit group
// with SHA-1, k = H(N | PAD(g)), B = k v + g^b, u = H(PAD(A) | PAD(B)) and x = SHA-1(s |
// SHA-1(I ":" P)) in full. Ours shares only the 2048-bit group of its Appendix A, g = 2 and
// v = g^x mod N; it uses SHA-512, x = the first 20 bytes of SHA-512(s | SHA-512(I ":" P)), no k
// (B = v + g^b), u = the first 4 bytes of SHA-512(B) over B alone without padding, and
// K = the first 32 bytes of SHA-512(SHA-512(S)).
#include "Core/Encryption/Srp/SRP.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "TestSupport/Hex.h"
#include "TestSupport/TestData.h"

#include <cryptopp/integer.h>
#include <cryptopp/sha.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace SrpTests
{

using kxhelper::ByteArrayTuple;

using zeliotest::ToHex;

ByteArrayTuple FromHex(const std::string& hex)
{
  return zeliotest::TupleFromHex(hex);
}

std::string ToHex(const CryptoPP::Integer& value)
{
  ByteArrayTuple bytes = kxhelper::MakeByteArrayTuple(std::max<size_t>(1, value.MinEncodedSize()));
  value.Encode(bytes.get<1>().get(), bytes.get<0>());
  return ToHex(bytes);
}

// name -> hex, from srp-vectors.txt.
const std::map<std::string, std::string>& Vectors()
{
  static const std::map<std::string, std::string> vectors = [] {
    std::map<std::string, std::string> result;
    std::ifstream in(zeliotest::TestDataPath("Srp/srp-vectors.txt"));
    if (!in)
      throw std::runtime_error("cannot read " + zeliotest::TestDataPath("Srp/srp-vectors.txt"));
    std::string line;
    while (std::getline(in, line))
    {
      const size_t equals = line.find('=');
      if (!line.empty() && line[0] != '#' && equals != std::string::npos)
        result[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return result;
  }();
  return vectors;
}

std::string Hex(const std::string& name)
{
  const auto found = Vectors().find(name);
  if (found == Vectors().end())
    throw std::runtime_error("no SRP vector " + name);
  return found->second;
}

struct VectorCase
{
  std::string label;
  std::wstring user;
  std::wstring password;
  std::set<std::string> names;
};

const VectorCase g_Cases[] = {
    {"ascii", L"alice", L"password123", {"alpha", "beta"}},
    {"utf8", L"J\u00fcrgen", L"p\u00e4ssw\u00f6rd\u20ac", {"k"}},
    {"paddedB", L"alice", L"password123", {}},
};

int CodeOf(const std::function<void()>& call, std::string& message)
{
  try
  {
    call();
  }
  catch (const kxencrypt::CryptoException& e)
  {
    message = e.what();
    return e.GetErrorNumber();
  }
  return -1;
}

TEST(SrpKnownAnswer, PasswordValueAndVerifier)
{
  ASSERT_FALSE(Vectors().empty()) << "srp-vectors.txt not found";
  const ByteArrayTuple salt = FromHex(Hex("salt"));
  for (const VectorCase& c : g_Cases)
  {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ToHex(kxencrypt::SRP::CreatePasswordValue(salt, c.user, c.password)), Hex(c.label + ".x"));
    EXPECT_EQ(ToHex(kxencrypt::SRP::CreatePasswordVerifier(salt, c.user, c.password)), Hex(c.label + ".v"));
  }
}

TEST(SrpKnownAnswer, ClientSessionKeyAndNamedKeys)
{
  const ByteArrayTuple salt = FromHex(Hex("salt"));
  for (const VectorCase& c : g_Cases)
  {
    SCOPED_TRACE(c.label);
    kxencrypt::SRP client(c.password, FromHex(Hex("a")));
    kxencrypt::SRP::NamedKeys names;
    for (const std::string& name : c.names)
      names[name] = ByteArrayTuple();
    const auto [ok, key] = client.ComputeClientSessionKey(FromHex(Hex(c.label + ".B")), salt, c.user, &names);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ToHex(key), Hex(c.label + ".K"));
    for (const std::string& name : c.names)
      EXPECT_EQ(ToHex(names[name]), Hex(c.label + ".named." + name)) << name;
  }
  // u is taken over B as sent: a leading zero byte changes the key.
  EXPECT_NE(Hex("paddedB.K"), Hex("ascii.K"));
}

TEST(SrpRoundTrip, ClientAndServerAgree)
{
  const std::wstring user = L"bob@example.com";
  const std::wstring password = L"correct horse";
  const ByteArrayTuple salt = kxencrypt::SRP::CreateSalt();
  const ByteArrayTuple verifier = kxencrypt::SRP::CreatePasswordVerifier(salt, user, password);

  kxencrypt::SRP client(password, ByteArrayTuple());
  const ByteArrayTuple A = client.CreatePublicValue();
  ASSERT_GT(A.get<0>(), 0u);
  EXPECT_NE(A.get<1>()[0], 0) << "minimal length";

  kxencrypt::SRP::NamedKeys serverNames{{"mac", {}}, {"enc", {}}};
  const auto [serverOk, B, serverKey] = kxencrypt::SRP::ComputeServerSessionKey(A, verifier, &serverNames);
  ASSERT_TRUE(serverOk);
  EXPECT_NE(B.get<1>()[0], 0) << "minimal length";

  kxencrypt::SRP::NamedKeys clientNames{{"mac", {}}, {"enc", {}}};
  const auto [clientOk, clientKey] = client.ComputeClientSessionKey(B, salt, user, &clientNames);
  ASSERT_TRUE(clientOk);
  EXPECT_EQ(clientKey, serverKey);
  EXPECT_EQ(clientKey.get<0>(), 32u);
  for (const char* name : {"mac", "enc"})
  {
    EXPECT_EQ(clientNames[name], serverNames[name]) << name;
    EXPECT_EQ(clientNames[name].get<0>(), 64u) << name;
  }
  EXPECT_NE(clientNames["mac"], clientNames["enc"]);

  // A wrong password does not fail the exchange; it only gives another key.
  kxencrypt::SRP intruder(L"correct horse ", ByteArrayTuple());
  const auto [intruderServerOk, B2, serverKey2] =
      kxencrypt::SRP::ComputeServerSessionKey(intruder.CreatePublicValue(), verifier);
  ASSERT_TRUE(intruderServerOk);
  const auto [intruderOk, intruderKey] = intruder.ComputeClientSessionKey(B2, salt, user);
  EXPECT_TRUE(intruderOk);
  EXPECT_NE(intruderKey, serverKey2);
}

TEST(SrpRoundTrip, EachPublicValueDrawsANewPrivateExponent)
{
  kxencrypt::SRP client(L"password123", FromHex(Hex("a")));
  const ByteArrayTuple first = client.CreatePublicValue();
  EXPECT_NE(ToHex(first), Hex("ascii.A"));
  EXPECT_NE(client.CreatePublicValue(), first);
  // The fixed exponent given at construction is gone.
  const auto [ok, key] = client.ComputeClientSessionKey(FromHex(Hex("ascii.B")), FromHex(Hex("salt")), L"alice");
  ASSERT_TRUE(ok);
  EXPECT_NE(ToHex(key), Hex("ascii.K"));
}

TEST(SrpPeerValues, MultiplesOfNAreRefusedWithoutKey)
{
  const CryptoPP::Integer n(FromHex(Hex("N")).get<1>().get(), FromHex(Hex("N")).get<0>());
  auto bytesOf = [](const CryptoPP::Integer& value) {
    ByteArrayTuple bytes = kxhelper::MakeByteArrayTuple(std::max<size_t>(1, value.MinEncodedSize()));
    value.Encode(bytes.get<1>().get(), bytes.get<0>());
    return bytes;
  };
  const ByteArrayTuple salt = FromHex(Hex("salt"));
  const ByteArrayTuple verifier = FromHex(Hex("ascii.v"));
  kxencrypt::SRP client(L"password123", FromHex(Hex("a")));
  for (const ByteArrayTuple& bad : {bytesOf(n), bytesOf(n * 2), FromHex("00"), ByteArrayTuple(), FromHex("0000")})
  {
    SCOPED_TRACE(ToHex(bad));
    kxencrypt::SRP::NamedKeys names{{"x", {}}};
    const auto [clientOk, key] = client.ComputeClientSessionKey(bad, salt, L"alice", &names);
    EXPECT_FALSE(clientOk);
    EXPECT_TRUE(ByteArrayHelper::IsEmpty(key));
    EXPECT_TRUE(ByteArrayHelper::IsEmpty(names["x"]));
    const auto [serverOk, B, serverKey] = kxencrypt::SRP::ComputeServerSessionKey(bad, verifier, &names);
    EXPECT_FALSE(serverOk);
    EXPECT_TRUE(ByteArrayHelper::IsEmpty(B));
    EXPECT_TRUE(ByteArrayHelper::IsEmpty(serverKey));
  }
  // N + 1 is no multiple: accepted.
  EXPECT_TRUE(client.ComputeClientSessionKey(bytesOf(n + 1), salt, L"alice").first);
}

// u = 0 takes the password out of S, so a server could pick such a B. 00000000b2d11450 is the
// first 8-byte counter whose SHA-512 starts with four zero bytes (found by counting); u is taken
// over B as received, so the same number without its leading zeros is an ordinary B.
TEST(SrpPeerValues, ScramblingParameterZeroIsRefused)
{
  struct Case
  {
    const char* B;
    bool accepted;
  };
  const Case cases[] = {{"00000000b2d11450", false}, {"b2d11450", true}, {"0000b2d11450", true}};
  const ByteArrayTuple salt = FromHex(Hex("salt"));
  kxencrypt::SRP client(L"password123", FromHex(Hex("a")));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.B);
    const ByteArrayTuple B = FromHex(c.B);
    unsigned char digest[CryptoPP::SHA512::DIGESTSIZE];
    CryptoPP::SHA512().CalculateDigest(digest, B.get<1>().get(), static_cast<size_t>(B.get<0>()));
    ASSERT_EQ(std::all_of(digest, digest + 4, [](unsigned char b) { return b == 0; }), !c.accepted);

    kxencrypt::SRP::NamedKeys names{{"x", {}}};
    const auto [ok, key] = client.ComputeClientSessionKey(B, salt, L"alice", &names);
    EXPECT_EQ(ok, c.accepted);
    EXPECT_EQ(ByteArrayHelper::IsEmpty(key), !c.accepted);
    EXPECT_EQ(ByteArrayHelper::IsEmpty(names["x"]), !c.accepted);
  }
}

TEST(SrpErrors, EmptySaltEmptyPasswordAndEmptyNames)
{
  std::string message;
  EXPECT_EQ(CodeOf([] { kxencrypt::SRP::CreatePasswordValue(ByteArrayTuple(), L"alice", L"pw"); }, message), 8);
  EXPECT_EQ(message, "SRP::CreatePasswordValue: invalid salt size");
  EXPECT_EQ(CodeOf([] { kxencrypt::SRP::CreatePasswordVerifier(FromHex("01"), L"alice", L"pw").get<0>(); }, message),
            -1);
  // The empty password is found first, even with an empty salt.
  EXPECT_EQ(CodeOf([] { kxencrypt::SRP::CreatePasswordVerifier(ByteArrayTuple(), L"alice", L""); }, message), 12);
  EXPECT_EQ(message, "SRP::CreatePasswordVerifier: SRP with empty password");
  EXPECT_EQ(CodeOf([] { kxencrypt::SRP::CreatePasswordVerifier(ByteArrayTuple(), L"alice", L"pw"); }, message), 8);

  kxencrypt::SRP client(L"pw", FromHex(Hex("a")));
  EXPECT_EQ(CodeOf([&client] { client.ComputeClientSessionKey(FromHex(Hex("ascii.B")), ByteArrayTuple(), L"alice"); },
                   message),
            8);

  kxencrypt::SRP::NamedKeys names{{"", {}}, {"ok", {}}};
  EXPECT_THROW(client.ComputeClientSessionKey(FromHex(Hex("ascii.B")), FromHex("01"), L"alice", &names),
               std::invalid_argument);
  EXPECT_THROW(kxencrypt::SRP::ComputeServerSessionKey(FromHex("02"), FromHex(Hex("ascii.v")), &names),
               std::invalid_argument);
  EXPECT_TRUE(ByteArrayHelper::IsEmpty(names["ok"])) << "nothing is filled in";
}

TEST(SrpRandom, SaltsAndPasswords)
{
  const ByteArrayTuple salt = kxencrypt::SRP::CreateSalt();
  EXPECT_EQ(salt.get<0>(), 8u);
  EXPECT_NE(salt, kxencrypt::SRP::CreateSalt());

  const std::wstring alphabet = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const std::wstring secret = kxencrypt::SRP::CreateRandomPassword(96);
  ASSERT_EQ(secret.size(), 96u);
  EXPECT_EQ(secret.find_first_not_of(alphabet), std::wstring::npos);
  EXPECT_NE(secret, kxencrypt::SRP::CreateRandomPassword(96));
  EXPECT_EQ(kxencrypt::SRP::CreateRandomPassword(16).size(), 16u);
  EXPECT_TRUE(kxencrypt::SRP::CreateRandomPassword(0).empty());

  // Over many draws every character of the alphabet shows up, the last ones included.
  const std::wstring many = kxencrypt::SRP::CreateRandomPassword(4000);
  for (wchar_t c : alphabet)
    EXPECT_NE(many.find(c), std::wstring::npos) << char(c);
}

} // namespace SrpTests
