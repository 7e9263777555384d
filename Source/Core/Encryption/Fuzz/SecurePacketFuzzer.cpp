// Secure packets come from any peer that finished a handshake, and their answers come back in
// acknowledgements: both are read by SecureNetworkEncryption. The first byte picks the path
// (received packet or answer to a sent one) and the serial-number window's start; the rest is
// the SecurePacket command. The connection key is fixed (32 bytes of 0x5A) so seeds can carry
// real AES-GCM packets. Nothing may throw, and an answer must reach the sender exactly once.
#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Handshake/CommandCryptoFactory.h"
#include "Core/Encryption/Handshake/HandshakeSupportedCiphers.h"
#include "Core/Encryption/Handshake/KeepAliveEncryptionSettings.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkEncryption.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"

#include <boost/make_shared.hpp>
#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace SecurePacketFuzzerDetail
{

class Wire : public kxencrypt::ISecureNetworkTransport
{
public:
  void SendPacket(uint32_t, uint32_t, boost::shared_ptr<kxencrypt::IPayload>, AnswerCallback callback,
                  kxencrypt::Context) override
  {
    pending = callback;
  }
  boost::signals2::connection RegisterReceiveCallback(const ReceiveCallback& callback) override
  {
    return received.connect(callback);
  }
  AnswerCallback pending;
  boost::signals2::signal<void(const boost::system::error_code&, boost::shared_ptr<kxencrypt::IPayload>, uint32_t,
                               uint32_t, boost::shared_ptr<kxhelper::CRCmdAck>, kxencrypt::Context)>
      received;
};

} // namespace SecurePacketFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace kxencrypt;
  if (size < 1)
    return 0;
  static const auto factory = boost::make_shared<CommandCryptoFactory>();
  static const auto ciphers = boost::make_shared<HandshakeSupportedCiphers>();
  static const auto material = kxhelper::MakeByteArrayTuple(std::vector<unsigned char>(64, 0x5A));
  static const auto key = ciphers->CreateCipherFactory(3)->CreateKeyFromRandomData(material);
  // Peer 100100 talks to us; window start 1000 or, with bit 1, just below the wrap.
  const uint32_t windowStart = (data[0] & 2) ? 4294967290u : 1000u;
  const auto settings = boost::make_shared<const KeepAliveEncryptionSettings>(
      100100, 7, windowStart, 1000, std::vector<uint32_t>{100100}, 3, key, material, 0);
  auto wire = boost::make_shared<SecurePacketFuzzerDetail::Wire>();
  auto encryption = boost::make_shared<SecureNetworkEncryption>(
      wire, settings, boost::make_shared<RandomSource>(),
      [](uint32_t type, const boost::shared_ptr<ICryptoKey>& k) {
        return factory->CreateSymDecryptor(k, ciphers->CreateCipherFactory(type));
      },
      [](uint32_t type, const boost::shared_ptr<ICryptoKey>& k) {
        return factory->CreateSymEncryptor(k, ciphers->CreateCipherFactory(type));
      });
  const auto payload = boost::make_shared<BCommandPayload>(kxhelper::MakeByteArrayTuple(data + 1, size - 1));
  if (data[0] & 1)
  {
    int answers = 0;
    encryption->SendPacket(
        100100, 200200, boost::make_shared<BCommandPayload>(boost::make_shared<kxhelper::BCommand>(1)),
        [&answers](const boost::system::error_code&, boost::shared_ptr<IPayload>, Context) { ++answers; }, Context());
    // A transport drops an answer callback once it has called it (the callback holds its sender).
    const auto pending = std::move(wire->pending);
    wire->pending = nullptr;
    pending(boost::system::error_code(), payload, Context());
    if (answers != 1)
      std::abort();
  }
  else
  {
    encryption->RegisterReceiveCallback([](const boost::system::error_code&, boost::shared_ptr<IPayload>, uint32_t,
                                           uint32_t, boost::shared_ptr<kxhelper::CRCmdAck> ack, Context) {
      if (ack)
        ack->SetResult(kxhelper::MakeByteArrayTuple("answer", 6), kxrcmd::AckSuccess);
    });
    // Twice: the repetition of an accepted packet is answered, not delivered again.
    for (int i = 0; i < 2; ++i)
      wire->received(boost::system::error_code(), payload, 0, 100100,
                     kxhelper::CRCmdAck::MakeAck(kxhelper::CRCmdAck::Callback()), Context());
  }
  return 0;
}
