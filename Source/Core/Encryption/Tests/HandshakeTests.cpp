#include "Core/Encryption/Handshake/CommandCryptoFactory.h"
#include "Core/Encryption/Handshake/HandshakeClient.h"
#include "Core/Encryption/Handshake/HandshakeServer.h"
#include "Core/Encryption/Handshake/HandshakeSupportedCiphers.h"
#include "Core/Encryption/Handshake/HandshakeSupportedHashes.h"
#include "Core/Encryption/Handshake/KeepAliveEncryptionSettings.h"
#include "Core/Encryption/Handshake/UnicastHandshakeClientExtension.h"
#include "Core/Encryption/Handshake/UnicastHandshakeServerExtension.h"
#include "Core/Encryption/Key/ICryptoKey.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkErrorCode.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"
#include "Core/Encryption/Tests/FakeCertificateManager.h"
#include "Core/Encryption/Tests/FakeSecureNetworkPlattform.h"
#include "Core/Encryption/Tests/FakeStrand.h"
#include "Core/Encryption/Tests/HandshakeTestSupport.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "TestSupport/LogCapture.h"

#include <fstream>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace HandshakeTests
{

using namespace kxencrypt;
using namespace HandshakeTestSupport;
using kxencrypttest::FakeCertificateManager;
using kxencrypttest::FakeSecureNetworkPlattform;
using kxencrypttest::FakeStrand;

constexpr uint32_t ClientId = 123456789;
constexpr uint32_t ServerId = 200000;

struct Outcome
{
  IHandshakeHandler::Result result;
  uint32_t peer;
  boost::optional<kxhelper::CByteArrayWrapper> message;
  boost::system::error_code error;
};

// One side: strand, platform, certificate manager and the outcomes its callback received.
struct Side
{
  Side(uint32_t id, const std::string& name, const std::string& proof)
  {
    platform->portwellId = id;
    platform->localIds = {id};
    platform->root = Root();
    platform->ca = CA();
    certificates->data = CertificateData{LoadCertificate(name), LoadKey(name + ".key")};
    certificates->proof = kxhelper::CByteArrayWrapper(Tuple(ReadData(proof)), true);
    certificates->ca = CA();
  }
  IHandshakeHandler::ResultCallback Callback()
  {
    return [this](IHandshakeHandler::Result result, Context, uint32_t peer,
                  boost::optional<kxhelper::CByteArrayWrapper> message, const boost::system::error_code& error) {
      outcomes.push_back(Outcome{result, peer, message, error});
    };
  }
  boost::shared_ptr<FakeStrand> strand = boost::make_shared<FakeStrand>();
  boost::shared_ptr<FakeSecureNetworkPlattform> platform = boost::make_shared<FakeSecureNetworkPlattform>();
  boost::shared_ptr<FakeCertificateManager> certificates = boost::make_shared<FakeCertificateManager>();
  std::vector<Outcome> outcomes;
};

kxhelper::BCommand MessageOf(const Outcome& outcome)
{
  return kxhelper::BCommand::FromByteArray(outcome.message->GetTuple());
}

class HandshakeTest : public ::testing::Test
{
protected:
  boost::shared_ptr<HandshakeClient> MakeClient(uint32_t clientAuthentication = 0)
  {
    return HandshakeClient::Create(HandshakeInitializationData(ClientId, ServerId, 11, clientAuthentication),
                                   kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>>(client.strand),
                                   client.platform, client.certificates, hashes, ciphers, factory,
                                   boost::make_shared<UnicastHandshakeClientExtension>());
  }
  boost::shared_ptr<HandshakeServer> MakeServer(uint32_t clientAuthentication = 0)
  {
    return HandshakeServer::Create(HandshakeInitializationData(ServerId, 0, 22, clientAuthentication),
                                   kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>>(server.strand),
                                   server.platform, server.certificates, hashes, ciphers, factory,
                                   boost::make_shared<UnicastHandshakeServerExtension>());
  }

  // Runs the four messages; each may be changed on its way. Stops at the first failure.
  void Run(const std::function<void(int, kxhelper::BCommand&)>& onTheWire = {})
  {
    clientSide->Connect(client.Callback(), Context());
    client.strand->RunAll();
    for (int message = 0; message < 4; ++message)
    {
      Side& from = message % 2 == 0 ? client : server;
      Side& to = message % 2 == 0 ? server : client;
      if (from.outcomes.empty() || !from.outcomes.back().message)
        return;
      kxhelper::BCommand command = MessageOf(from.outcomes.back());
      if (onTheWire)
        onTheWire(message, command);
      if (message % 2 == 0)
        serverSide->HandleBCommand(command, server.Callback(), Context());
      else
        clientSide->HandleBCommand(command, client.Callback(), Context());
      to.strand->RunAll();
      if (to.outcomes.back().result == IHandshakeHandler::Failed)
        return;
    }
  }

  boost::shared_ptr<const KeepAliveEncryptionSettings> SettingsOf(const IHandshakeHandler& side)
  {
    const auto settings = side.GetEncryptionSettings();
    if (settings->GetType() != EncryptionSettingsType::KeepAlive)
      return {};
    return boost::static_pointer_cast<const KeepAliveEncryptionSettings>(settings);
  }

  static boost::system::error_code Error(SecureNetworkErrorCode code) { return make_error_code(code); }

  Side client{ClientId, "machine", "revocation.result"};
  Side server{ServerId, "server", "server.revocation.result"};
  boost::shared_ptr<const ISupportedHashes> hashes = boost::make_shared<HandshakeSupportedHashes>();
  boost::shared_ptr<const ISupportedCiphers> ciphers = boost::make_shared<HandshakeSupportedCiphers>();
  boost::shared_ptr<const ICommandCryptoFactory> factory = boost::make_shared<CommandCryptoFactory>();
  boost::shared_ptr<HandshakeClient> clientSide = MakeClient();
  boost::shared_ptr<HandshakeServer> serverSide = MakeServer();
  zeliotest::LogCapture log{0};
};

TEST_F(HandshakeTest, BothSidesEndWithOneKeyAndCrossedSerialNumbers)
{
  EXPECT_EQ(clientSide->GetEncryptionSettings()->GetType(), EncryptionSettingsType::Invalid);
  Run();
  ASSERT_EQ(client.outcomes.size(), 3u);
  ASSERT_EQ(server.outcomes.size(), 2u);
  EXPECT_EQ(client.outcomes[0].result, IHandshakeHandler::InProgress);
  EXPECT_EQ(client.outcomes[0].peer, ServerId);
  EXPECT_EQ(server.outcomes[0].result, IHandshakeHandler::InProgress);
  EXPECT_EQ(server.outcomes[1].result, IHandshakeHandler::Finished);
  EXPECT_TRUE(server.outcomes[1].message);
  EXPECT_EQ(client.outcomes[2].result, IHandshakeHandler::Finished);
  EXPECT_FALSE(client.outcomes[2].message);

  const auto clientSettings = SettingsOf(*clientSide);
  const auto serverSettings = SettingsOf(*serverSide);
  ASSERT_TRUE(clientSettings && serverSettings);
  EXPECT_EQ(clientSettings->GetConnectionKeyMaterial(), serverSettings->GetConnectionKeyMaterial());
  EXPECT_EQ(clientSettings->GetConnectionKeyMaterial().get<0>(), 64u); // SHA-512 chosen
  EXPECT_EQ(clientSettings->GetConnectionKey()->ExportKey(), serverSettings->GetConnectionKey()->ExportKey());
  EXPECT_EQ(clientSettings->GetCipherType(), 3u); // AES-GCM chosen
  EXPECT_EQ(clientSettings->GetReceiveStartSerialNumber(), serverSettings->GetSendStartSerialNumber());
  EXPECT_EQ(clientSettings->GetSendStartSerialNumber(), serverSettings->GetReceiveStartSerialNumber());
  EXPECT_EQ(clientSettings->GetRemoteID(), ServerId);
  EXPECT_EQ(serverSettings->GetRemoteID(), ClientId);
  EXPECT_EQ(clientSettings->GetRemoteConnectionID(), 22u);
  EXPECT_EQ(serverSettings->GetRemoteConnectionID(), 11u);
  EXPECT_EQ(clientSettings->GetRemoteIDs(), std::vector<uint32_t>{ServerId});
  // The client's local IDs narrow the machine certificate's IDs (123456789, 5, 7).
  EXPECT_EQ(serverSettings->GetRemoteIDs(), std::vector<uint32_t>{ClientId});
}

TEST_F(HandshakeTest, TamperedMessagesAreRefused)
{
  struct Case
  {
    int message;
    uint8_t param;
    IHandshakeHandler::Result lastClient;
    SecureNetworkErrorCode error;
    bool serverFails;
  };
  // 0 ClientHello, 1 ServerHello, 2 ClientHandshake, 3 ServerHandshake.
  const std::vector<Case> cases{
      {0, 4, IHandshakeHandler::InProgress, SecureNetworkErrorCode::InvalidRequest, true},
      {1, 3, IHandshakeHandler::Failed, SecureNetworkErrorCode::CouldNotConnect, false},
      {2, 2, IHandshakeHandler::InProgress, SecureNetworkErrorCode::InvalidRequest, true},
      {2, 3, IHandshakeHandler::InProgress, SecureNetworkErrorCode::InvalidRequest, true},
      {3, 2, IHandshakeHandler::Failed, SecureNetworkErrorCode::CouldNotConnect, false},
      {3, 4, IHandshakeHandler::Failed, SecureNetworkErrorCode::InternalError, false},
  };
  for (const Case& c : cases)
  {
    client.outcomes.clear();
    server.outcomes.clear();
    clientSide = MakeClient();
    serverSide = MakeServer();
    Run([&c](int message, kxhelper::BCommand& command) {
      if (message != c.message)
        return;
      const kxhelper::ByteArrayTuple value = kxhelper::CopyByteArrayTuple(command.GetParam(c.param));
      value.get<1>()[value.get<0>() / 2] ^= 0x20;
      command.AddParamByteArray(c.param, value);
    });
    const Outcome& last = c.serverFails ? server.outcomes.back() : client.outcomes.back();
    EXPECT_EQ(last.result, IHandshakeHandler::Failed) << c.message << "/" << int(c.param);
    EXPECT_EQ(last.error, Error(c.error)) << c.message << "/" << int(c.param);
    EXPECT_EQ(client.outcomes.back().result, c.lastClient) << c.message << "/" << int(c.param);
    EXPECT_EQ(clientSide->GetEncryptionSettings()->GetType(), EncryptionSettingsType::Invalid);
  }
}

TEST_F(HandshakeTest, ServerRefusesExpiredForeignAndSelfMadeClientCertificates)
{
  struct Case
  {
    std::string certificate;
    std::string key;
    std::string proof;
    bool withForeignCA;
  };
  const std::vector<Case> cases{
      {"machine", "machine.key", "machine.expired.result", false},
      {"foreign", "foreign.key", "foreign.revocation.result", true},
      {"foreign", "foreign.key", "foreign.revocation.result", false},
  };
  for (const Case& c : cases)
  {
    client.outcomes.clear();
    server.outcomes.clear();
    client.certificates->data = CertificateData{LoadCertificate(c.certificate), LoadKey(c.key)};
    client.certificates->proof = kxhelper::CByteArrayWrapper(Tuple(ReadData(c.proof)), true);
    client.certificates->ca = c.withForeignCA ? LoadCertificate("foreign-ca") : CA();
    client.platform->portwellId = c.certificate == "foreign" ? 300000 : ClientId;
    client.platform->localIds = {client.platform->portwellId};
    clientSide = MakeClient();
    serverSide = MakeServer();
    log.Clear();
    Run();
    ASSERT_EQ(server.outcomes.size(), 1u) << c.proof;
    EXPECT_EQ(server.outcomes[0].result, IHandshakeHandler::Failed);
    EXPECT_EQ(server.outcomes[0].error, Error(SecureNetworkErrorCode::InvalidRequest));
    EXPECT_TRUE(log.ContainsSubstring(L"HandshakeServer::ReceivedClientHello: [remote ID: 0, connection ID: 22, remote "
                                      L"connection ID: 0] invalid BCommand (CC=15 CT=1)"));
  }
}

TEST_F(HandshakeTest, ClientRefusesServerOfAForeignCA)
{
  server.certificates->data = CertificateData{LoadCertificate("foreign"), LoadKey("foreign.key")};
  server.certificates->proof = kxhelper::CByteArrayWrapper(Tuple(ReadData("foreign.revocation.result")), true);
  server.certificates->ca = LoadCertificate("foreign-ca");
  Run();
  ASSERT_EQ(client.outcomes.size(), 2u);
  EXPECT_EQ(client.outcomes[1].result, IHandshakeHandler::Failed);
  EXPECT_EQ(client.outcomes[1].error, Error(SecureNetworkErrorCode::CouldNotConnect));
  EXPECT_TRUE(log.ContainsSubstring(L"HandshakeClient::ReceivedServerHello: [remote ID: 200000, connection ID: 11, "
                                    L"remote connection ID: 0] invalid payload"));
}

TEST_F(HandshakeTest, MissingRouterTimeFallsBackToTheSystemClock)
{
  client.platform->time = boost::posix_time::ptime();
  server.platform->time = boost::posix_time::ptime(boost::posix_time::not_a_date_time);
  Run();
  EXPECT_EQ(client.outcomes.back().result, IHandshakeHandler::Finished);
}

TEST_F(HandshakeTest, ServerFaultsFailTheHandshakeInsteadOfThrowing)
{
  // A local certificate that is not valid, though its key is there.
  server.certificates->data.certificate = Certificate();
  Run();
  ASSERT_EQ(server.outcomes.size(), 1u);
  EXPECT_EQ(server.outcomes[0].error, Error(SecureNetworkErrorCode::InternalError));
  EXPECT_TRUE(log.ContainsSubstring(L"local certificate not available"));

  // A client-authentication value the server does not know.
  server.outcomes.clear();
  client.outcomes.clear();
  server.certificates->data = CertificateData{LoadCertificate("server"), LoadKey("server.key")};
  clientSide = MakeClient();
  serverSide = MakeServer(2);
  EXPECT_NO_THROW(Run());
  ASSERT_EQ(server.outcomes.size(), 1u);
  EXPECT_EQ(server.outcomes[0].result, IHandshakeHandler::Failed);
  EXPECT_EQ(server.outcomes[0].error, Error(SecureNetworkErrorCode::InternalError));
}

TEST_F(HandshakeTest, CertificateManagerErrorReachesTheClientCaller)
{
  client.certificates->error = Error(SecureNetworkErrorCode::Shutdown);
  Run();
  ASSERT_EQ(client.outcomes.size(), 1u);
  EXPECT_EQ(client.outcomes[0].error, Error(SecureNetworkErrorCode::Shutdown));
  EXPECT_TRUE(log.Contains(L"HandshakeClient::Connect: [remote ID: 200000, connection ID: 11, remote connection ID: "
                           L"0] local certificate not available"));
}

TEST_F(HandshakeTest, StatesRefuseOutOfOrderCommands)
{
  // A second Connect before the certificate manager answered.
  client.certificates->hold = true;
  clientSide->Connect(client.Callback(), Context());
  clientSide->Connect(client.Callback(), Context());
  client.strand->RunAll();
  client.certificates->Release();
  client.strand->RunAll();
  ASSERT_EQ(client.outcomes.size(), 2u);
  for (const Outcome& outcome : client.outcomes)
  {
    EXPECT_EQ(outcome.result, IHandshakeHandler::Failed);
    EXPECT_EQ(outcome.error, Error(SecureNetworkErrorCode::InternalError));
  }
  EXPECT_TRUE(log.ContainsSubstring(L"HandshakeClient::Connect: [remote ID: 200000, connection ID: 11, remote "
                                    L"connection ID: 0] invalid state (2)"));
  EXPECT_TRUE(log.ContainsSubstring(L"invalid state (1)"));

  // Unexpected command types.
  for (uint8_t type : {1, 3, 4, 5, 8})
  {
    const auto fresh = MakeClient();
    client.outcomes.clear();
    fresh->HandleBCommand(kxhelper::BCommand(type, 15, boost::shared_ptr<const kxhelper::BCommand>()),
                          client.Callback(), Context());
    client.strand->RunAll();
    ASSERT_EQ(client.outcomes.size(), 1u);
    EXPECT_EQ(client.outcomes[0].error, Error(SecureNetworkErrorCode::InvalidResponse));
  }
  for (uint8_t type : {2, 3, 7})
  {
    const auto fresh = MakeServer();
    server.outcomes.clear();
    fresh->HandleBCommand(kxhelper::BCommand(type, 15, boost::shared_ptr<const kxhelper::BCommand>()),
                          server.Callback(), Context());
    server.strand->RunAll();
    ASSERT_EQ(server.outcomes.size(), 1u);
    EXPECT_EQ(server.outcomes[0].error, Error(SecureNetworkErrorCode::InvalidRequest));
  }
}

TEST_F(HandshakeTest, StrayCommandAfterFinishFailsButKeepsTheSettings)
{
  Run();
  ASSERT_TRUE(SettingsOf(*clientSide));
  client.outcomes.clear();
  clientSide->HandleBCommand(kxhelper::BCommand(7, 15, boost::shared_ptr<const kxhelper::BCommand>()),
                             client.Callback(), Context());
  client.strand->RunAll();
  ASSERT_EQ(client.outcomes.size(), 1u);
  EXPECT_EQ(client.outcomes[0].result, IHandshakeHandler::Failed);
  EXPECT_TRUE(SettingsOf(*clientSide));
}

TEST_F(HandshakeTest, ServerChoosesItsPreferenceAmongTheOffer)
{
  // The client offers only SHA-256 and AES-CCM through its hello.
  struct NarrowCiphers : HandshakeSupportedCiphers
  {
    const std::vector<uint32_t>& GetSupported() const override
    {
      static const std::vector<uint32_t> list{2};
      return list;
    }
  };
  struct NarrowHashes : HandshakeSupportedHashes
  {
    const std::vector<uint32_t>& GetSupported() const override
    {
      static const std::vector<uint32_t> list{1};
      return list;
    }
  };
  clientSide = HandshakeClient::Create(HandshakeInitializationData(ClientId, ServerId, 11, 0),
                                       kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>>(client.strand),
                                       client.platform, client.certificates, boost::make_shared<NarrowHashes>(),
                                       boost::make_shared<NarrowCiphers>(), factory,
                                       boost::make_shared<UnicastHandshakeClientExtension>());
  Run();
  const auto settings = SettingsOf(*serverSide);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->GetCipherType(), 2u);
  EXPECT_EQ(settings->GetConnectionKeyMaterial().get<0>(), 32u);
}

TEST_F(HandshakeTest, ServerForMagicIdsNeedsItsCertificateFlag)
{
  // The server answers with the machine certificate (providers 5 and 7, flag bit 0 not set) and
  // names provider 5 among its IDs.
  server.certificates->data = CertificateData{Machine(), MachineKey()};
  server.certificates->proof = kxhelper::CByteArrayWrapper(Proof(), true);
  server.platform->portwellId = ClientId;
  server.platform->localIds = {5, ClientId};
  serverSide = HandshakeServer::Create(HandshakeInitializationData(ClientId, 0, 22, 0),
                                       kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>>(server.strand),
                                       server.platform, server.certificates, hashes, ciphers, factory,
                                       boost::make_shared<UnicastHandshakeServerExtension>());
  clientSide = HandshakeClient::Create(HandshakeInitializationData(ClientId, ClientId, 11, 0),
                                       kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>>(client.strand),
                                       client.platform, client.certificates, hashes, ciphers, factory,
                                       boost::make_shared<UnicastHandshakeClientExtension>());
  Run();
  ASSERT_EQ(client.outcomes.size(), 2u);
  EXPECT_EQ(client.outcomes[1].error, Error(SecureNetworkErrorCode::CouldNotConnect));
  EXPECT_TRUE(log.ContainsSubstring(L"invalid magic ID authentication"));
}

TEST_F(HandshakeTest, ConnectionModesMustAgree)
{
  // A client of self-signed certificates asks for mode 3; a server of CA certificates refuses it.
  clientSide = MakeClient(1);
  Run();
  ASSERT_EQ(server.outcomes.size(), 1u);
  EXPECT_EQ(server.outcomes[0].error, Error(SecureNetworkErrorCode::InvalidRequest));
  EXPECT_TRUE(log.ContainsSubstring(L"invalid connection mode (3)"));
}

TEST_F(HandshakeTest, PythonCryptographyReDerivesTheConnectionKey)
{
  Run();
  const auto settings = SettingsOf(*clientSide);
  ASSERT_TRUE(settings);
  const std::string folder = kxencrypttest::ScratchFolder("HandshakePython");
  kxencrypttest::WriteFile(folder + "/client-hello.bin", client.outcomes[0].message->GetTuple());
  kxencrypttest::WriteFile(folder + "/server-hello.bin", server.outcomes[0].message->GetTuple());
  kxencrypttest::WriteFile(folder + "/client-handshake.bin", client.outcomes[1].message->GetTuple());
  const std::string script = folder + "/derive.py";
  // Opens the two hybrid envelopes with the peers' PEM keys, takes both randoms and the client's
  // secret, and derives the key material as SHA-512 over them.
  std::ofstream(script) << "import hashlib, struct, sys\n"
                           "from cryptography.hazmat.primitives import hashes, serialization\n"
                           "from cryptography.hazmat.primitives.asymmetric import padding\n"
                           "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
                           "folder, data = sys.argv[1], sys.argv[2]\n"
                           "def parse(b):\n"
                           "    params, pos = {}, 2\n"
                           "    for _ in range(b[1]):\n"
                           "        n = struct.unpack('<I', b[pos + 1:pos + 5])[0]\n"
                           "        params[b[pos]] = b[pos + 5:pos + 5 + n]\n"
                           "        pos += 5 + n\n"
                           "    return params\n"
                           "def key(name):\n"
                           "    return serialization.load_pem_private_key(open(data + '/' + name, 'rb').read(), None)\n"
                           "def open_envelope(private, sealed_key, sealed):\n"
                           "    oaep = padding.OAEP(padding.MGF1(hashes.SHA1()), hashes.SHA1(), None)\n"
                           "    aes = private.decrypt(sealed_key, oaep)[8:]\n"
                           "    n = struct.unpack('<I', sealed[:4])[0]\n"
                           "    return parse(AESGCM(aes).decrypt(sealed[4:4 + n], sealed[4 + n:], None))\n"
                           "hello = parse(open(folder + '/client-hello.bin', 'rb').read())\n"
                           "server_hello = parse(open(folder + '/server-hello.bin', 'rb').read())\n"
                           "handshake = parse(open(folder + '/client-handshake.bin', 'rb').read())\n"
                           "inner = open_envelope(key('machine.key.pem'), server_hello[4], server_hello[3])\n"
                           "finish = open_envelope(key('server.key.pem'), handshake[4], handshake[3])\n"
                           "material = hashlib.sha512(hello[4] + inner[6] + finish[2]).digest()\n"
                           "open(folder + '/material.bin', 'wb').write(material)\n";
  ASSERT_EQ(
      kxencrypttest::Run("python3 '" + script + "' '" + folder + "' '" + CertificateTestSupport::DataPath("") + "'"),
      0);
  EXPECT_EQ(kxencrypttest::ReadFile(folder + "/material.bin"), settings->GetConnectionKeyMaterial());
}

} // namespace HandshakeTests
