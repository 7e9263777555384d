// Two UDP carriers made by the carrier factory over real UDP connections on loopback: numbered
// commands sent through one carrier reach the other side's session complete and in order.

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/CarrierFactory.h"
#include "Core/Network/DadiVor/Carrier/UdpCarrier.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Udp/Connection/CUdpConnection.h"
#include "Core/Network/DadiVor/Udp/Socket/IUdpSocket.h"
#include "TestSupport/WaitUntil.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <future>

namespace UdpCarrierLinkTests
{

using kxhelper::CarrierType;
using zeliotest::WaitUntil;

struct Side
{
  Side()
  {
    connection = kxdadivor::CUdpConnection::PlcFactory(kxhelper::IPProtocolIPv4);
    carrier =
        kxdadivor::CarrierFactory::CreateUdpCarrier(boost::static_pointer_cast<kxdadivor::IUdpConnection>(connection),
                                                    session, 65536, CarrierType::UdpToPartner, true);
    connection->setRemoteSession(carrier);
  }
  ~Side()
  {
    connection->Close(false);
    WaitUntil([this] { return connection->IsClosing() && !connection->GetParentCarrier(); });
    carrier->DetachAllConnections();
  }
  unsigned short Port()
  {
    boost::system::error_code error;
    return connection->GetSocket().LocalEndpoint(error).port();
  }
  void Start(Side& peer)
  {
    connection->GetSocket().RemoteEndpoint() = {boost::asio::ip::address_v4::loopback(), peer.Port()};
    connection->SetPeerTag(peer.connection->GetOwnTag());
    connection->StartRead();
    std::promise<bool> activated;
    session->GetStrand().Post([&] { activated.set_value(carrier->Activate()); });
    EXPECT_TRUE(activated.get_future().get());
  }

  boost::shared_ptr<DadiVorTests::FakeRemoteSession> session = boost::make_shared<DadiVorTests::FakeRemoteSession>();
  boost::shared_ptr<kxdadivor::CUdpConnection> connection;
  boost::shared_ptr<kxdadivor::UdpCarrier> carrier;
};

// The connections read the library's settings; the process-wide pointer is restored on every exit.
struct SettingsGuard
{
  SettingsGuard() { kxdadivor::SetAsioSettings(boost::make_shared<kxdadivor::AsioSettings>(L"machine")); }
  ~SettingsGuard() { kxdadivor::SetAsioSettings({}); }
};

TEST(UdpCarrierLink, CommandsCrossInOrder)
{
  SettingsGuard settings;
  {
    Side a, b;
    a.Start(b);
    b.Start(a);
    constexpr uint32_t Count = 300;
    for (uint32_t id = 1; id <= Count; ++id)
    {
      std::vector<unsigned char> payload(40, 0);
      kxhelper::LittleEndian::Write<uint32_t>(payload.data(), id);
      a.carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_DATA_STREAM, payload.data(), payload.size()), {}, {});
    }
    ASSERT_TRUE(WaitUntil([&] { return b.session->GetReceived().size() >= Count; }));
    std::vector<uint32_t> ids;
    for (const auto& received : b.session->GetReceived())
      if (received.type == kxhelper::CMD_DATA_STREAM)
        ids.push_back(kxhelper::LittleEndian::Read<uint32_t>(received.payload.data()));
    ASSERT_EQ(ids.size(), Count);
    for (uint32_t i = 0; i < Count; ++i)
      ASSERT_EQ(ids[i], i + 1);
  }
}

} // namespace UdpCarrierLinkTests
