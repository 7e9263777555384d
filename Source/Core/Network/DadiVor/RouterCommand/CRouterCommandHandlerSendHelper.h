#pragma once

// The opaque handle that travels with one router command to the no-route and result operations.
// This client never makes a non-empty one; the class only gives the handle its type.

namespace kxdadivor
{

class CRouterCommandHandlerSendHelper
{
public:
  virtual ~CRouterCommandHandlerSendHelper() = default;
};

} // namespace kxdadivor
