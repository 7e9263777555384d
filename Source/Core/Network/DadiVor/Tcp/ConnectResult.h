#pragma once

namespace kxdadivor
{

// The outcome a connect handler gets; handlers compare with Connected.
enum class ConnectResult
{
  Connected = 1,
  Failed = 2,
};

} // namespace kxdadivor
