#pragma once

// Two real TCP connections joined over the loopback interface.

#include <gtest/gtest.h>

namespace kxdadivor
{
class CTcpConnection;
}

namespace DadiVorTests
{

// Connects the outgoing connection to a listener on 127.0.0.1 and hands the accepted socket to
// the incoming one; succeeds once the outgoing side reports the connection.
::testing::AssertionResult ConnectOverLoopback(kxdadivor::CTcpConnection& outgoing,
                                               kxdadivor::CTcpConnection& incoming);

} // namespace DadiVorTests
