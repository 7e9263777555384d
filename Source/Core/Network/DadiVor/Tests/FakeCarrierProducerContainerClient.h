#pragma once

// The network service's carrier producer container as the carrier library sees it: it makes a
// producer for UdpToPartner and UdpToRouter (a FakeCarrierProducer the test drives), binds its
// result to the container and starts it; a received hole-punching command goes to the producer of
// its type (by default UdpToPartner), or is logged as ignored when there is none. Producers are
// kept for the test to report through.

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/Carrier/DefaultCarrierProducerContainer.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <boost/make_shared.hpp>
#include <boost/system/system_error.hpp>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace DadiVorTests
{

class FakeCarrierProducer : public kxdadivor::CarrierProducer
{
public:
  using CarrierProducer::CarrierProducer;
  void ProcessCommand(const kxhelper::CCommand& command) override
  {
    std::lock_guard<std::mutex> lock(mutex);
    commands.push_back(command.type);
  }
  void Start() override { ++starts; }
  void Stop() override { ++stops; }

  std::atomic<int> starts{0};
  std::atomic<int> stops{0};
  std::mutex mutex;
  std::vector<uint16_t> commands;
};

class FakeCarrierProducerContainerClient : public kxdadivor::DefaultCarrierProducerContainer
{
public:
  using DefaultCarrierProducerContainer::DefaultCarrierProducerContainer;
  using DefaultCarrierProducerContainer::MakeResultCallback;

  // The producers made, in order.
  std::vector<boost::shared_ptr<FakeCarrierProducer>> Producers() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Producers;
  }
  // The carrier type a received command belongs to.
  std::function<kxhelper::CarrierType(const kxhelper::CCommand&)> typeOfCommand = [](const kxhelper::CCommand&) {
    return kxhelper::CarrierType::UdpToPartner;
  };
  // CreateCarrierProducer throws a system error.
  std::atomic<bool> failCreation{false};

protected:
  boost::shared_ptr<kxdadivor::CarrierProducer> CreateCarrierProducer(kxhelper::CarrierType type,
                                                                      bool activePartner) override
  {
    if (type != kxhelper::CarrierType::UdpToPartner && type != kxhelper::CarrierType::UdpToRouter)
      return DefaultCarrierProducerContainer::CreateCarrierProducer(type, activePartner);
    if (failCreation)
      throw boost::system::system_error(boost::system::errc::make_error_code(boost::system::errc::no_buffer_space));
    const auto producer = boost::make_shared<FakeCarrierProducer>(
        boost::static_pointer_cast<kxdadivor::IRemoteSession>(GetSession().shared_from_this()), MakeResultCallback());
    producer->Start();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Producers.push_back(producer);
    return producer;
  }
  void PassCmdToCarrierProducer(const kxhelper::CCommand& command,
                                const boost::shared_ptr<kxdadivor::IRemoteSession>& session) override
  {
    const kxhelper::CarrierType type = typeOfCommand(command);
    if (const boost::shared_ptr<kxdadivor::CarrierProducer> producer = GetCarrierProducerEntry(type))
    {
      producer->ProcessCommand(command);
      return;
    }
    kxhelper::LogF(200,
                   L"CarrierProducerContainerClient[%1%]::PassCmdToCarrierProducer: ignoring command %2% for carrier "
                   L"%3% because of missing carrier producer",
                   session->GetRemoteSessionNumber(), command.type, static_cast<uint32_t>(type));
  }

private:
  mutable std::mutex m_Mutex;
  std::vector<boost::shared_ptr<FakeCarrierProducer>> m_Producers;
};

} // namespace DadiVorTests
