#pragma once

// One subscription of a stream: a participant reached through one prioritized sender.

#include "Core/Helper/Identifiers/ParticipantIdentifier.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class IPrioritizedSender;
class PrioritizedCommand;

class ISubscriber
{
public:
  virtual ~ISubscriber();

  virtual void SendPrioritizedCommand(const boost::shared_ptr<PrioritizedCommand>& command) = 0;
  virtual bool AcceptsLiveCommand(uint32_t packetNumber) = 0;
  virtual void SendCommand(const kxhelper::CCommand& command) = 0;
  virtual bool HasSender(const boost::shared_ptr<IPrioritizedSender>& sender) const = 0;
  virtual void ReservedHook() = 0;
  virtual uint32_t GetBucket() const = 0;
  virtual void SetBucket(uint32_t bucket) = 0;
  virtual kxhelper::ParticipantIdentifier GetParticipant() const = 0;
  virtual void SetInitialBucket(uint32_t bucket) = 0;
  virtual uint32_t GetInitialBucket() const = 0;
};

} // namespace kxdadivor
