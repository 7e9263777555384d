#include "Core/Helper/Process/ProcessOSX.h"

#include <boost/make_shared.hpp>

#include <stdexcept>

namespace kxhelper
{

void ProcessOSX::Attach(uint32_t, uint32_t, int32_t processId)
{
  m_ProcessId = processId;
}

void ProcessOSX::ExtendedOperation()
{
  throw std::logic_error("Not implemented");
}

boost::shared_ptr<ProcessOSX> CreateProcessOSX(uint32_t firstUnused, uint32_t secondUnused, int32_t processId)
{
  boost::shared_ptr<ProcessOSX> process = boost::make_shared<ProcessOSX>();
  process->Attach(firstUnused, secondUnused, processId);
  return process;
}

} // namespace kxhelper
