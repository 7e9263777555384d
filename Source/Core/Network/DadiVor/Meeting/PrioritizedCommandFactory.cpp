#include "Core/Network/DadiVor/Meeting/PrioritizedCommandFactory.h"

#include "Core/Network/DadiVor/Meeting/PrioritizedCommand.h"
#include "Core/Network/DadiVor/Meeting/SharedCompletion.h"

#include <boost/make_shared.hpp>

namespace kxdadivor
{

PrioritizedCommandFactory::PrioritizedCommandFactory() = default;
PrioritizedCommandFactory::~PrioritizedCommandFactory() = default;

boost::shared_ptr<PrioritizedCommand>
PrioritizedCommandFactory::CreatePrioritizedCommand(const kxhelper::CCommand& command, uint32_t priority,
                                                    uint8_t secondPriority, const CompletionHandler& handler,
                                                    const CompletionHandler& ackHandler)
{
  const uint32_t sequenceNumber = m_NextSequenceNumber.fetch_add(1);
  return boost::make_shared<PrioritizedCommand>(command, priority, sequenceNumber, SharedCompletion::Wrap(handler),
                                                SharedCompletion::Wrap(ackHandler), secondPriority);
}

} // namespace kxdadivor
