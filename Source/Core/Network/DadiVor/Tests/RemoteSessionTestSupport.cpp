#include "Core/Network/DadiVor/Tests/RemoteSessionTestSupport.h"

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"

#include <boost/make_shared.hpp>

#include <future>

namespace DadiVorTests
{

void RecordingCommandHandler::Record(const std::string& call)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Calls.push_back(call);
}

std::vector<std::string> RecordingCommandHandler::Calls() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Calls;
}

void RecordingCommandHandler::ProcessGatewayCommand(const kxhelper::CCommand& command, kxhelper::CarrierType,
                                                    const boost::shared_ptr<kxhelper::CRCmdAck>& ack)
{
  Record("gateway:" + std::to_string(command.type) + (ack ? "+ack" : ""));
}

void RecordingCommandHandler::ProcessRoutedData(const kxhelper::CCommand& command, kxhelper::CarrierType)
{
  Record("routed:" + std::to_string(command.type));
}

void RecordingCommandHandler::CmdDataStream(const kxhelper::CCommand& command, kxhelper::CarrierType)
{
  Record("stream:" + std::to_string(command.type));
}

void RecordingCommandHandler::CmdDataBucketStream(const kxhelper::CCommand& command, kxhelper::CarrierType)
{
  Record("bucket:" + std::to_string(command.type));
}

void RecordingCommandHandler::CmdDataBucketStreamAck(const kxhelper::CCommand& command, kxhelper::CarrierType)
{
  Record("bucketack:" + std::to_string(command.type));
}

void RecordingCommandHandler::CmdDataDirected(const kxhelper::CCommand& command, kxhelper::CarrierType)
{
  Record("directed:" + std::to_string(command.type));
}

void RecordingCommandHandler::RemoteSessionEnded(const boost::shared_ptr<kxdadivor::ICarrier>&, bool forced)
{
  Record(std::string("ended:") + (forced ? "1" : "0"));
}

void RecordingCommandHandler::CancelTimers()
{
  Record("cancel");
}

namespace
{

TestStreamCarrier::Options RecordingCarrierOptions(kxhelper::CarrierType type)
{
  TestStreamCarrier::Options options;
  options.carrierType = type;
  options.type = type == kxhelper::CarrierType::Router ? kxdadivor::ICarrier::Type_Tcp : kxdadivor::ICarrier::Type_Udp;
  return options;
}

std::vector<uint16_t> RecordedTypes(const std::vector<kxhelper::CCommand>& commands)
{
  std::vector<uint16_t> types;
  for (const kxhelper::CCommand& command : commands)
    types.push_back(command.type);
  return types;
}

} // namespace

RecordingCarrier::RecordingCarrier(const boost::shared_ptr<kxdadivor::IRemoteSession>& session,
                                   kxhelper::CarrierType type)
  : TestStreamCarrier(session, RecordingCarrierOptions(type), {})
{
}

void RecordingCarrier::SendCmd(const kxhelper::CCommand& command, Handler handler, Handler ackHandler)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Sends.push_back(Send{{command.type}, handler, ackHandler});
}

void RecordingCarrier::SendCmd(kxhelper::CCommand&& command, Handler handler, Handler ackHandler)
{
  const kxhelper::CCommand& copy = command;
  SendCmd(copy, handler, ackHandler);
}

void RecordingCarrier::SendCmds(const std::vector<kxhelper::CCommand>& commands, Handler handler, Handler ackHandler)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Sends.push_back(Send{RecordedTypes(commands), handler, ackHandler});
}

void RecordingCarrier::SendCmds(std::vector<kxhelper::CCommand>&& commands, Handler handler, Handler ackHandler)
{
  const std::vector<kxhelper::CCommand>& copy = commands;
  SendCmds(copy, handler, ackHandler);
}

void RecordingCarrier::EndCarrier(bool forced, const boost::shared_ptr<kxdadivor::IConnection>&)
{
  ++ends;
  if (ending.exchange(true))
    return;
  const boost::shared_ptr<kxdadivor::CarrierDeactivationState> state =
      endState ? endState : boost::make_shared<kxdadivor::CarrierDeactivationState>(GetCarrierType());
  GetRemoteSession()->CarrierEnded(GetCarrierType(), state, forced);
}

void RecordingCarrier::StopCarrier(uint32_t reason)
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_StopReasons.push_back(reason);
  }
  if (!ignoreStop)
    EndCarrier(false, boost::shared_ptr<kxdadivor::IConnection>());
}

bool RecordingCarrier::Activate()
{
  ++activations;
  return TestStreamCarrier::Activate();
}

std::vector<RecordingCarrier::Send> RecordingCarrier::Sends() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Sends;
}

std::vector<uint32_t> RecordingCarrier::StopReasons() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_StopReasons;
}

kxdadivor::IRemoteSession::InternalStateFactory SessionUnderTest::Factory()
{
  kxdadivor::IRemoteSession::InternalStateFactory factory;
  factory.CreateCommandHandler = [this](kxdadivor::IRemoteSession& owner) {
    auto made = std::make_unique<RecordingCommandHandler>(owner);
    handler = made.get();
    return std::unique_ptr<kxdadivor::IProcessCommandHandler>(std::move(made));
  };
  factory.CreateCarrierProducers = [this](kxdadivor::IRemoteSession&) {
    auto made = std::make_unique<FakeCarrierProducerContainer>();
    producers = made.get();
    return std::unique_ptr<kxdadivor::CarrierProducerContainer>(std::move(made));
  };
  return factory;
}

kxdadivor::RemoteSessionCarrierFactory SessionUnderTest::CarrierFactory()
{
  kxdadivor::RemoteSessionCarrierFactory factory;
  factory.CreateCarrierContainer = [this](kxdadivor::IRemoteSession& owner) {
    auto made = std::make_unique<FakeCarrierContainer>(owner);
    container = made.get();
    return std::unique_ptr<kxdadivor::ICarrierContainer>(std::move(made));
  };
  factory.CreateCarrier = [this](const boost::shared_ptr<kxdadivor::IConnection>&,
                                 const boost::shared_ptr<kxdadivor::IRemoteSession>& owner, uint32_t readSize,
                                 kxhelper::CarrierType type) {
    firstCarrierReadSize = readSize;
    first = boost::make_shared<RecordingCarrier>(owner, type);
    return boost::shared_ptr<kxdadivor::Carrier>(first);
  };
  return factory;
}

SessionUnderTest::SessionUnderTest(kxdadivor::Direction direction, kxdadivor::SessionType type, bool udpConnection)
  : connection(udpConnection ? boost::make_shared<FakeUdpTypeConnection>() : boost::make_shared<FakeConnection>())
{
  if (direction == kxdadivor::Dir_Outgoing)
    session = kxdadivor::RemoteSession::CreateRemoteSession(connection, type, Factory(), CarrierFactory());
  else
  {
    session = kxdadivor::RemoteSession::CreateRemoteSession(connection, Factory(), CarrierFactory());
    if (type != kxdadivor::SessionType_Unknown)
      session->setSessionType(type);
  }
  Settle();
}

void SessionUnderTest::Release()
{
  first.reset();
  session.reset();
  handler = nullptr;
  producers = nullptr;
  container = nullptr;
}

SessionUnderTest::~SessionUnderTest()
{
  if (!session)
    return;
  Settle();
  container->Clear();
  producers->DropOpenRequests();
  kxdadivor::RemoteSessionManager::RemoveRemoteSession(*session);
}

void SessionUnderTest::OnStrand(const std::function<void()>& work) const
{
  std::promise<void> done;
  session->GetStrand().Post([&]() {
    work();
    done.set_value();
  });
  done.get_future().wait();
}

boost::shared_ptr<RecordingCarrier> SessionUnderTest::AddProducedCarrier(kxhelper::CarrierType type)
{
  session->AddCarrier(type, true);
  Settle();
  const boost::shared_ptr<RecordingCarrier> carrier = boost::make_shared<RecordingCarrier>(session, type);
  producers->Answer(type, carrier, [](const boost::shared_ptr<kxdadivor::ICarrier>&, kxdadivor::ICarrierContainer&) {});
  Settle();
  return carrier;
}

ScopedAsioStatistics::ScopedAsioStatistics()
  : previous(kxdadivor::GetAsioStatistics())
  , statistics(boost::make_shared<kxdadivor::CAsioStatistics>())
{
  kxdadivor::SetAsioStatistics(statistics);
}

ScopedAsioStatistics::~ScopedAsioStatistics()
{
  kxdadivor::SetAsioStatistics(previous);
}

kxhelper::CCommand MakeCommand(uint16_t type, bool lossy)
{
  const unsigned char byte = static_cast<unsigned char>(type);
  kxhelper::CCommand command(type, &byte, 1);
  if (lossy)
    command.SetSegmentFlags(command.GetSegmentFlags() | kxhelper::CCommand::SegmentQueueBit);
  return command;
}

} // namespace DadiVorTests
