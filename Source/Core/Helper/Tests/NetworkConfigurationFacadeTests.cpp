#include "Core/Helper/NetworkConfiguration/KXNetwork.h"
#include "Core/Helper/Tests/FakeConfigurationControllerService.h"
#include "Core/Helper/Tests/FakeNetworkGlobalPointers.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

namespace NetworkConfigurationFacadeTestsDetail
{

struct NetworkConfigurationFacade : ::testing::Test
{
  std::shared_ptr<FakeConfigurationControllerService> controller =
      std::make_shared<FakeConfigurationControllerService>();
  boost::shared_ptr<kxconfig::KXNetwork> network = boost::make_shared<kxconfig::KXNetwork>(L"Zelio", false, controller);
};

TEST_F(NetworkConfigurationFacade, InertHooksKeepNothing)
{
  const auto object = boost::make_shared<int>(1);
  boost::weak_ptr<int> watch = object;
  FakeNetworkGlobalPointers layer;
  layer.InitializeGlobalPointers(1, network);
  for (int round = 0; round < 2; ++round)
  {
    network->NetworkHook2(object, object, object);
    network->NetworkHook3();
    network->NetworkHook5(object);
    network->NetworkHook35(object, object, object, true);
    network->NetworkHook36(object, object, object);
    network->NetworkHook43(object);
    network->NetworkHook54(object, object, object, object);
    network->NetworkHook4();
    network->NetworkHook57();
    network->NetworkHook10({}, {});
  }
  EXPECT_EQ(1, object.use_count());
  EXPECT_TRUE(layer.registered.expired());
  EXPECT_EQ(network, layer.kept);
  EXPECT_FALSE(network->GetHeldObject());
  EXPECT_EQ(0, controller->starts);
  EXPECT_EQ(0, controller->stops);
}

TEST_F(NetworkConfigurationFacade, HeldObjectStaysEmpty)
{
  EXPECT_FALSE(network->GetHeldObject());
  EXPECT_FALSE(network->ReleaseHeldObject());
  network->ResetHeldObject();
  EXPECT_FALSE(network->GetHeldObject());
}

TEST_F(NetworkConfigurationFacade, StartAndStopReachTheController)
{
  network->StartConfigurationController();
  EXPECT_EQ(1, controller->starts);
  network->StopConfigurationController();
  EXPECT_EQ(1, controller->stops);
  // The controller is gone: neither a second stop nor a start does anything.
  network->StopConfigurationController();
  network->StartConfigurationController();
  EXPECT_EQ(1, controller->starts);
  EXPECT_EQ(1, controller->stops);
}

TEST(NetworkConfigurationFacadeAlone, WorksWithoutControllerAndSessionObjects)
{
  auto network = boost::make_shared<kxconfig::KXNetwork>(L"", true);
  network->StartConfigurationController();
  network->StopConfigurationController();
  // No session object exists on this platform, as root or not.
  network->RequestOSSessionMode1(0);
  network->RequestOSSessionMode2(42);
  EXPECT_FALSE(network->GetHeldObject());
  EXPECT_EQ(network, network->shared_from_this());
}

} // namespace NetworkConfigurationFacadeTestsDetail
