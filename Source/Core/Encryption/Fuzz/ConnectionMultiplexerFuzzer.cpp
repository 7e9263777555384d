// Everything a peer sends to this machine's secure connections enters through the connection
// multiplexer. The input is the received command; the multiplexer routes it over a real
// connection map whose connections record what they receive. Nothing may throw, and an answer
// (a reset) may only go back for a handshake continuation or a secure packet.
#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Encryption/SecureNetwork/ConnectionMultiplexer.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMap.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMapConfig.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMapFactory.h"
#include "Core/Encryption/Tests/FakeSecureNetworkConnection.h"
#include "Core/Encryption/Tests/FakeSecureNetworkTransport.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstdlib>

namespace ConnectionMultiplexerFuzzerDetail
{

struct MapFactory : kxencrypt::ISecureNetworkConnectionMapFactory
{
  boost::shared_ptr<kxencrypt::ISecureNetworkConnectionMap> CreateConnectionMap() override { return map; }
  boost::shared_ptr<kxencrypt::ISecureNetworkConnectionMap> map;
};

} // namespace ConnectionMultiplexerFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace kxencrypt;
  auto transport = boost::make_shared<kxencrypttest::FakeSecureNetworkTransport>();
  auto factory = boost::make_shared<kxencrypttest::FakeConnectionFactory>();
  auto config = boost::make_shared<SecureNetworkConnectionMapConfig>(
      2, 300000, boost::posix_time::seconds(10), boost::shared_ptr<ISecureNetworkConnectionMapMetrics>());
  auto map = boost::make_shared<SecureNetworkConnectionMap>(factory, config, [] { return uint64_t(0); });
  auto mapFactory = boost::make_shared<ConnectionMultiplexerFuzzerDetail::MapFactory>();
  mapFactory->map = map;
  const auto multiplexer = ConnectionMultiplexer::Create(transport, mapFactory);
  // One known connection from sender 5, so continuations can find something.
  map->CreateIncomingConnection(5);
  const auto command = boost::make_shared<kxhelper::BCommand>(
      kxhelper::BCommand::FromByteArray(kxhelper::MakeByteArrayTuple(data, size)));
  bool answered = false;
  {
    auto ack = kxhelper::CRCmdAck::MakeAck(
        [&answered](kxhelper::RCmdAckContent& content) { answered = content.payload.get<0>() != 0; });
    transport->received(boost::system::error_code(), boost::make_shared<BCommandPayload>(command), 0, 5, ack,
                        Context());
  }
  const uint8_t type = command->GetCommandType();
  if (answered && !(command->GetCommandClass() == 15 && (type == 4 || type == 11)))
    std::abort();
  map->Stop();
  return 0;
}
