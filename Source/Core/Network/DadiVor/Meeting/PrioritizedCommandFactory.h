#pragma once

// Makes the prioritized commands of a meeting's streams and numbers them; all streams of a
// meeting share one factory, from several threads.

#include "Core/Network/DadiVor/PostCompletion.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class PrioritizedCommand;

class PrioritizedCommandFactory
{
public:
  PrioritizedCommandFactory();
  virtual ~PrioritizedCommandFactory();

  // Sequence numbers start at 0 and wrap after 2^32 commands. The handlers are completed once,
  // after the last send of the command, or with "DadiVor" 16 when nobody sends it.
  virtual boost::shared_ptr<PrioritizedCommand> CreatePrioritizedCommand(const kxhelper::CCommand& command,
                                                                         uint32_t priority, uint8_t secondPriority,
                                                                         const CompletionHandler& handler,
                                                                         const CompletionHandler& ackHandler);

private:
  std::atomic<uint32_t> m_NextSequenceNumber{0};
};

} // namespace kxdadivor
