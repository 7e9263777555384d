#pragma once

#include "Core/Helper/Process/ProcessBase.h"

#include <boost/shared_ptr.hpp>

namespace kxhelper
{

class ProcessOSX : public ProcessBase
{
public:
  void Attach(uint32_t firstUnused, uint32_t secondUnused, int32_t processId) override;
  // Throws std::logic_error "Not implemented".
  void ExtendedOperation() override;
};

// A handle already attached to the process id; the first two values are not used here.
boost::shared_ptr<ProcessOSX> CreateProcessOSX(uint32_t firstUnused, uint32_t secondUnused, int32_t processId);

} // namespace kxhelper
