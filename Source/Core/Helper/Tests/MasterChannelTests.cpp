#include "Core/Helper/MasterRequests/BuddyCommandPacking.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Checksum/Checksum.h"
#include "Core/Helper/Encryption/BuddyCipher.h"
#include "Core/Helper/Encryption/CEncryption.h"
#include "Core/Helper/Tests/LegacyCryptoTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kxhelper::BCommand;
using kxhelper::CCommand;
using kxhelper::CEncryption;
using kxhelper::MasterRoutingHeader;
using namespace LegacyCryptoTestSupport;

namespace MasterChannelTestsDetail
{

MasterRoutingHeader Header()
{
  MasterRoutingHeader header;
  for (size_t i = 0; i < header.size(); ++i)
    header[i] = static_cast<uint8_t>(0xA0 + i);
  return header;
}

// A command whose serialization is exactly `size` bytes (parameter 1 fills it up).
BCommand CommandOfSize(uint64_t size, uint8_t type = 7, uint32_t mode = 0)
{
  BCommand command(type);
  if (mode != 0)
    command.SetParam249(mode);
  const uint64_t base = command.GetSerializedSize() + 5;
  EXPECT_GT(size, base);
  Bytes filler(size - base);
  for (size_t i = 0; i < filler.size(); ++i)
    filler[i] = static_cast<unsigned char>(i * 31 + 7);
  command.AddParam(1, filler.data(), filler.size());
  EXPECT_EQ(command.GetSerializedSize(), size);
  return command;
}

Bytes Payload(const CCommand& command)
{
  EXPECT_EQ(command.GetAllocatedSize(), command.length);
  return Bytes(command.GetData(), command.GetData() + command.length);
}

// Byte 0 and bytes 4 to 23 as given, bytes 1 to 3 zero, in every framed command.
void ExpectHeaders(const std::vector<CCommand>& commands)
{
  Bytes expected(24);
  const MasterRoutingHeader header = Header();
  std::copy(header.begin(), header.end(), expected.begin());
  expected[1] = expected[2] = expected[3] = 0;
  for (const CCommand& command : commands)
  {
    ASSERT_GE(command.length, 24u);
    EXPECT_EQ(Bytes(command.GetData(), command.GetData() + 24), expected);
  }
}

// The bytes after the routing header of every command, in order.
Bytes Joined(const std::vector<CCommand>& commands, size_t skip = 24)
{
  Bytes bytes;
  for (const CCommand& command : commands)
    bytes.insert(bytes.end(), command.GetData() + skip, command.GetData() + command.length);
  return bytes;
}

boost::shared_array<unsigned char> Key()
{
  boost::shared_array<unsigned char> key(new unsigned char[16]);
  for (int i = 0; i < 16; ++i)
    key[i] = static_cast<unsigned char>(0x10 * i + 3);
  return key;
}

std::vector<uint8_t> Flags(const std::vector<CCommand>& commands)
{
  std::vector<uint8_t> flags;
  for (const CCommand& command : commands)
    flags.push_back(command.GetSegmentFlags());
  return flags;
}

std::vector<uint64_t> Lengths(const std::vector<CCommand>& commands)
{
  std::vector<uint64_t> lengths;
  for (const CCommand& command : commands)
    lengths.push_back(command.length);
  return lengths;
}

// The reader of the keep-alive client over one AES payload (after the routing header).
Bytes DecryptWithReader(const CCommand& command, const unsigned char* key)
{
  Bytes payload(command.GetData() + 24, command.GetData() + command.length);
  unsigned char* data = payload.data();
  uint32_t length = static_cast<uint32_t>(payload.size());
  EXPECT_TRUE(CEncryption::DeCryptBCommand(data, length, key));
  return Bytes(data, data + length);
}

// An RSA object that encrypts to the partner key of the test data.
boost::shared_ptr<CEncryption> RsaToPartner()
{
  auto rsa = boost::shared_ptr<CEncryption>(new CEncryption());
  const Bytes blob = ReadData("partner-exchange.pub.msblob");
  EXPECT_TRUE(rsa->SetPartnerPublicKey(blob.data(), static_cast<uint32_t>(blob.size())));
  return rsa;
}

// An RSA object that encrypts to the process's own exchange key (the stored pair of the test
// data), so RSADecrypt opens it.
boost::shared_ptr<CEncryption> RsaToSelf()
{
  const Bytes exchange = ReadData("own-exchange.pk8.der");
  const Bytes signature = ReadData("own-signature.pk8.der");
  EXPECT_TRUE(CEncryption::SetPrivateKeys(exchange.data(), static_cast<uint32_t>(exchange.size()), signature.data(),
                                          static_cast<uint32_t>(signature.size())));
  const Bytes blob = ReadData("own-exchange.pub.msblob");
  auto rsa = boost::shared_ptr<CEncryption>(new CEncryption());
  EXPECT_TRUE(rsa->SetPartnerPublicKey(blob.data(), static_cast<uint32_t>(blob.size())));
  return rsa;
}

} // namespace MasterChannelTestsDetail

using namespace MasterChannelTestsDetail;

TEST(MasterChannelPlain, OneCommandBehindTheHeader)
{
  BCommand command = CommandOfSize(100);
  const std::vector<CCommand> commands = kxhelper::PackBuddyCommand(command, Header(), nullptr, nullptr, 46);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].type, 46);
  EXPECT_EQ(commands[0].length, 124u);
  EXPECT_EQ(commands[0].GetSegmentFlags(), 3);
  ExpectHeaders(commands);
  EXPECT_EQ(Joined(commands), ToBytes(command.Serialize()));
}

TEST(MasterChannelPlain, SplitsAtTheChunkLimit)
{
  struct Case
  {
    uint64_t size;
    std::vector<uint64_t> lengths;
    std::vector<uint8_t> flags;
  };
  const Case cases[] = {
      {70000, {24 + 32744, 24 + 32744, 24 + 4512}, {1, 0, 2}},
      {32744, {24 + 32744}, {3}},
      {32745, {24 + 32744, 24 + 1}, {1, 2}},
      {65488, {24 + 32744, 24 + 32744}, {1, 2}},
  };
  for (const Case& c : cases)
  {
    // Parameter 249 asks for RSA, but without an RSA object the command goes out in the clear.
    BCommand command = CommandOfSize(c.size, 7, 1);
    const std::vector<CCommand> commands = kxhelper::PackBuddyCommand(command, Header(), nullptr, nullptr, 46);
    EXPECT_EQ(Lengths(commands), c.lengths) << c.size;
    EXPECT_EQ(Flags(commands), c.flags) << c.size;
    for (const CCommand& framed : commands)
      EXPECT_EQ(framed.type, 46);
    ExpectHeaders(commands);
    EXPECT_EQ(Joined(commands), ToBytes(command.Serialize())) << c.size;
  }
}

// Modes 0 and 3 never use the session key; without an RSA object they go out in the clear.
TEST(MasterChannelPlain, SessionKeyIgnoredForModesZeroAndThree)
{
  for (uint32_t mode : {0u, 3u})
  {
    BCommand command = CommandOfSize(100, 7, mode);
    const std::vector<CCommand> commands = kxhelper::PackBuddyCommand(command, Header(), nullptr, Key(), 46);
    ASSERT_EQ(commands.size(), 1u) << mode;
    EXPECT_EQ(commands[0].type, 46);
    EXPECT_EQ(Joined(commands), ToBytes(command.Serialize()));
  }
}

TEST(MasterChannelAes, OneChunkDecryptsWithTheStandardCipher)
{
  BCommand command = CommandOfSize(40, 7, 2);
  const auto key = Key();
  const std::vector<CCommand> commands = kxhelper::PackBuddyCommand(command, Header(), nullptr, key, 46);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].type, 49);
  EXPECT_EQ(commands[0].length, 24u + 4 + 48);
  EXPECT_EQ(commands[0].GetSegmentFlags(), 3);
  ExpectHeaders(commands);

  const Bytes padded = Concat(ToBytes(command.Serialize()), Bytes(8, 0));
  const Bytes payload = Payload(commands[0]);
  const uint32_t crc = kxhelper::Crc32(padded.data(), padded.size());
  EXPECT_EQ(Bytes(payload.begin() + 24, payload.begin() + 28),
            Bytes({uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24)}));

  // AES-128-CBC, zero IV, no padding, as the openssl tool does it.
  WriteTemp("chunk.bin", Bytes(payload.begin() + 28, payload.end()));
  ASSERT_TRUE(Openssl("enc -d -aes-128-cbc -nopad -K " + ToHex(Bytes(key.get(), key.get() + 16)) +
                      " -iv 00000000000000000000000000000000 -in chunk.bin -out plain.bin"));
  EXPECT_EQ(ReadTemp("plain.bin"), padded);
  EXPECT_EQ(DecryptWithReader(commands[0], key.get()), padded);
}

TEST(MasterChannelAes, ChunksOf31744AndTypesKept)
{
  BCommand command = CommandOfSize(31745, 7, 2);
  const auto key = Key();
  const std::vector<CCommand> commands = kxhelper::PackBuddyCommand(command, Header(), nullptr, key, 65);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(Lengths(commands), std::vector<uint64_t>({24 + 4 + 31744, 24 + 4 + 16}));
  EXPECT_EQ(Flags(commands), std::vector<uint8_t>({3, 3}));
  EXPECT_EQ(commands[0].type, 65); // only 46 becomes 49
  ExpectHeaders(commands);
  const Bytes plain = Concat(DecryptWithReader(commands[0], key.get()), DecryptWithReader(commands[1], key.get()));
  EXPECT_EQ(plain, Concat(ToBytes(command.Serialize()), Bytes(15, 0)));
}

TEST(MasterChannelAes, EmptyInputStillGivesOneChunkAndNoKeyGivesNone)
{
  std::vector<CCommand> commands;
  const auto key = Key();
  ASSERT_TRUE(kxhelper::PackBuddyEncryptedChunks(commands, nullptr, 0, key.get(), Header(), 49));
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].length, 28u);
  const Bytes payload = Payload(commands[0]);
  EXPECT_EQ(Bytes(payload.begin() + 24, payload.end()), Bytes(4, 0)); // the CRC-32 of nothing
  EXPECT_TRUE(DecryptWithReader(commands[0], key.get()).empty());

  // Without a key nothing may go out, not even the first chunk in the clear.
  const Bytes bytes(100, 0x55);
  EXPECT_FALSE(kxhelper::PackBuddyEncryptedChunks(commands, bytes.data(), bytes.size(), nullptr, Header(), 49));
  EXPECT_EQ(commands.size(), 1u);
}

TEST(MasterChannelAes, TypeFourCarriesTheSessionKey)
{
  const auto key = Key();
  BCommand login(4);
  login.SetParam249(2);
  login.AddParamInt(1, 5);
  const std::vector<CCommand> commands = kxhelper::PackBuddyCommand(login, Header(), nullptr, key, 46);
  ASSERT_EQ(login.GetParam(43).get<0>(), 16u); // in the caller's command
  EXPECT_EQ(ToBytes(login.GetParam(43)), Bytes(key.get(), key.get() + 16));
  ASSERT_EQ(commands.size(), 1u);
  Bytes plain = DecryptWithReader(commands[0], key.get());
  BCommand sent;
  ASSERT_NE(sent.DeserializeIncremental(plain.data(), plain.size()), 0u);
  EXPECT_EQ(sent, login);

  BCommand noKey(4);
  noKey.AddParamInt(1, 5);
  kxhelper::PackBuddyCommand(noKey, Header(), nullptr, nullptr, 46);
  EXPECT_FALSE(noKey.HasParam(43));
  BCommand otherType(5);
  otherType.AddParamInt(1, 5);
  kxhelper::PackBuddyCommand(otherType, Header(), nullptr, key, 46);
  EXPECT_FALSE(otherType.HasParam(43));
}

// The partner's private key in the openssl tool opens each block once it is put back in PKCS#1
// byte order.
TEST(MasterChannelRsa, BlocksOpenWithTheStandardCipher)
{
  BCommand command = CommandOfSize(150, 7, 1);
  const std::vector<CCommand> commands = kxhelper::PackBuddyCommand(command, Header(), RsaToPartner(), nullptr, 46);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].type, 49);
  EXPECT_EQ(commands[0].length, 24u + 256);
  EXPECT_EQ(commands[0].GetSegmentFlags(), 3);
  ExpectHeaders(commands);
  const Bytes encrypted = Joined(commands);
  Bytes plain;
  for (size_t block = 0; block < 2; ++block)
  {
    WriteTemp("block.bin", Reversed(Bytes(encrypted.begin() + block * 128, encrypted.begin() + (block + 1) * 128)));
    ASSERT_TRUE(Openssl("pkeyutl -decrypt -keyform DER -inkey " + DataArg("partner-exchange.pk8.der") +
                        " -in block.bin -out block.plain"));
    plain = Concat(plain, ReadTemp("block.plain"));
  }
  EXPECT_EQ(plain, ToBytes(command.Serialize()));
}

TEST(MasterChannelRsa, ModeThreeWithKeyUsesRsaAndSplitsAt32640)
{
  BCommand command = CommandOfSize(40000, 7, 3);
  const std::vector<CCommand> commands = kxhelper::PackBuddyCommand(command, Header(), RsaToSelf(), Key(), 46);
  // 342 blocks of 128 bytes.
  EXPECT_EQ(Lengths(commands), std::vector<uint64_t>({24 + 32640, 24 + 11136}));
  EXPECT_EQ(Flags(commands), std::vector<uint8_t>({1, 2}));
  ExpectHeaders(commands);
  Bytes encrypted = Joined(commands);
  uint32_t length = static_cast<uint32_t>(encrypted.size());
  ASSERT_TRUE(CEncryption::RSADecrypt(encrypted.data(), &length));
  EXPECT_EQ(Bytes(encrypted.begin(), encrypted.begin() + length), ToBytes(command.Serialize()));
}

TEST(MasterChannelRsa, ModesOtherThanOneAndThreeStayPlain)
{
  const auto rsa = RsaToPartner();
  for (uint32_t mode : {0u, 2u})
  {
    BCommand command = CommandOfSize(100, 7, mode);
    const std::vector<CCommand> commands = kxhelper::PackBuddyCommand(command, Header(), rsa, nullptr, 46);
    ASSERT_EQ(commands.size(), 1u) << mode;
    EXPECT_EQ(commands[0].type, 46);
    EXPECT_EQ(Joined(commands), ToBytes(command.Serialize()));
  }
}

TEST(MasterChannelRsa, FailedEncryptionSendsNothing)
{
  // No partner key: the key check fails and nothing may go out in the clear.
  const auto rsa = boost::shared_ptr<CEncryption>(new CEncryption());
  BCommand command = CommandOfSize(100, 7, 1);
  EXPECT_TRUE(kxhelper::PackBuddyCommand(command, Header(), rsa, nullptr, 46).empty());
}
