#pragma once

#include "Core/Encryption/Handshake/IEncryptionSettings.h"
#include "Core/Encryption/SecureNetwork/IHandshake.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkHandshakeFactory.h"

#include <boost/make_shared.hpp>
#include <boost/optional/optional.hpp>
#include <boost/signals2/signal.hpp>

#include <vector>

namespace kxencrypttest
{

// A handshake runner whose result the test delivers.
class FakeHandshake : public kxencrypt::IHandshake
{
public:
  boost::signals2::connection RegisterResultCallback(const ResultCallback& callback) override
  {
    return result.connect(callback);
  }
  void Start(const kxencrypt::Context& context) override { started.push_back(context); }
  void Stop() override { stopped = true; }
  void Finish(const boost::shared_ptr<const kxencrypt::IEncryptionSettings>& settings,
              const boost::system::error_code& error = {})
  {
    result(settings, error);
  }

  boost::signals2::signal<void(const boost::shared_ptr<const kxencrypt::IEncryptionSettings>&,
                               const boost::system::error_code&)>
      result;
  std::vector<kxencrypt::Context> started;
  bool stopped = false;
};

struct FakeHandshakeRecord
{
  bool server;
  kxencrypt::HandshakeInitializationData data;
  boost::shared_ptr<FakeHandshake> handshake;
  boost::shared_ptr<kxencrypt::ISecureNetworkTransport> transport;
};

// Records every handshake it makes in a list the test keeps.
class FakeHandshakeFactory : public kxencrypt::ISecureNetworkHandshakeFactory
{
public:
  explicit FakeHandshakeFactory(std::vector<FakeHandshakeRecord>& records)
    : m_Records(records)
  {
  }
  boost::shared_ptr<kxencrypt::IHandshake>
  CreateClientHandshake(const boost::shared_ptr<kxencrypt::ISecureNetworkTransport>& transport,
                        const kxencrypt::HandshakeInitializationData& data) override
  {
    return Make(false, transport, data);
  }
  boost::shared_ptr<kxencrypt::IHandshake>
  CreateServerHandshake(const boost::shared_ptr<kxencrypt::ISecureNetworkTransport>& transport,
                        const kxencrypt::HandshakeInitializationData& data,
                        kxencrypt::SecureNetworkClientAuthenticationRequired) override
  {
    return Make(true, transport, data);
  }

private:
  boost::shared_ptr<kxencrypt::IHandshake> Make(bool server,
                                                const boost::shared_ptr<kxencrypt::ISecureNetworkTransport>& transport,
                                                const kxencrypt::HandshakeInitializationData& data)
  {
    auto handshake = boost::make_shared<FakeHandshake>();
    m_Records.push_back(FakeHandshakeRecord{server, data, handshake, transport});
    return handshake;
  }
  std::vector<FakeHandshakeRecord>& m_Records;
};

} // namespace kxencrypttest
