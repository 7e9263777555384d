#pragma once

// Shared by the keep-alive tests: commands of a given payload size, and running a step on a
// strand and waiting for it (everything posted there before has run by then).

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"

#include <functional>
#include <future>
#include <vector>

namespace DadiVorTests
{

inline kxhelper::CCommand CommandOfSize(uint64_t size, uint16_t type = 42)
{
  const std::vector<unsigned char> bytes(size, static_cast<unsigned char>(size & 0xFF));
  return kxhelper::CCommand(type, bytes.data(), bytes.size());
}

inline void RunOnStrand(kxasyncwrapper::IStrand& strand, const std::function<void()>& step = {})
{
  std::promise<void> done;
  strand.Post([&]() {
    if (step)
      step();
    done.set_value();
  });
  done.get_future().wait();
}

} // namespace DadiVorTests
