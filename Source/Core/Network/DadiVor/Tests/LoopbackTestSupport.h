#pragma once

// Two real TCP connections joined over the loopback interface. Benchmarks use it too, so it
// needs no test framework.

namespace kxdadivor
{
class CTcpConnection;
}

namespace DadiVorTests
{

// Connects the outgoing connection to a listener on 127.0.0.1 and hands the accepted socket to
// the incoming one; true once the outgoing side reports the connection, false after 20 s.
bool ConnectOverLoopback(kxdadivor::CTcpConnection& outgoing, kxdadivor::CTcpConnection& incoming);

} // namespace DadiVorTests
