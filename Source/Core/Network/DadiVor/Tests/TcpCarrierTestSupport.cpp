#include "Core/Network/DadiVor/Tests/TcpCarrierTestSupport.h"

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"

#include <future>

namespace DadiVorTests
{

uint64_t NextSessionNumber()
{
  static std::atomic<uint64_t> next{50000};
  return ++next;
}

void InspectableTcpCarrier::RunOnStrand(const std::function<void()>& work)
{
  std::promise<void> done;
  GetStrand().Post([&]() {
    work();
    done.set_value();
  });
  done.get_future().wait();
}

void InspectableTcpCarrier::SimulateReconnected(const std::string& redirect)
{
  RunOnStrand([this]() { ReconnectConnected(); });
}

TcpCarrierUnderTest::TcpCarrierUnderTest(kxdadivor::Direction direction, uint32_t featureFlags,
                                         kxdadivor::SessionType type, bool withConnection)
  : session(boost::make_shared<FakeRemoteSession>(direction, type, NextSessionNumber()))
{
  session->SetFeatureFlags(featureFlags);
  carrier = boost::make_shared<InspectableTcpCarrier>(session, clock);
  session->SetCarrier(carrier);
  if (withConnection)
    carrier->AddConnection(connection, 1024);
  Settle();
}

TcpCarrierUnderTest::~TcpCarrierUnderTest()
{
  carrier->EndCarrier(true, boost::shared_ptr<kxdadivor::IConnection>());
  Settle();
  clock->RunReady();
  Settle();
  session->SetCarrier(boost::shared_ptr<kxdadivor::Carrier>());
}

void TcpCarrierUnderTest::Receive(const std::vector<unsigned char>& bytes)
{
  carrier->ReceiveData(boost::make_shared<kxdadivor::CmdBufferImpl>(bytes.data(), bytes.size()));
  Settle();
}

void TcpCarrierUnderTest::Settle()
{
  // Twice: a completion posted to the I/O service comes back to the strand.
  for (int i = 0; i < 3; ++i)
  {
    std::promise<void> done;
    session->GetStrand().Post([&done]() { done.set_value(); });
    done.get_future().wait();
  }
}

void TcpCarrierUnderTest::Send(const std::vector<unsigned char>& payload, Completion* sent, Completion* acknowledged,
                               uint16_t type)
{
  carrier->SendCmd(kxhelper::CCommand(type, payload.data(), payload.size()),
                   sent ? sent->Handler() : kxdadivor::ICarrier::Handler(),
                   acknowledged ? acknowledged->Handler() : kxdadivor::ICarrier::Handler());
}

} // namespace DadiVorTests
