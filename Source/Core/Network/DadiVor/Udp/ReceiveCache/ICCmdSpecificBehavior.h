#pragma once

// What a kind of numbered command does in its receive cache: its priority, its local id and its
// side effects when it is cached and when it is delivered.

#include "Core/Network/DadiVor/Udp/PacketNumber.h"

#include <boost/shared_ptr.hpp>

namespace kxdadivor
{

class IUdpCmdBuffer;

class ICCmdSpecificBehavior
{
public:
  virtual ~ICCmdSpecificBehavior();

  virtual int GetPriority() const = 0;
  virtual void ExecuteCCmdSideEffects(const boost::shared_ptr<IUdpCmdBuffer>& buffer) = 0;
  virtual PacketNumber GetLocalID(const boost::shared_ptr<IUdpCmdBuffer>& buffer) const = 0;
  virtual void ExecuteCachedCCmdSideEffects(const boost::shared_ptr<IUdpCmdBuffer>& buffer) = 0;
};

} // namespace kxdadivor
