#pragma once

#include <boost/shared_array.hpp>

#include <cstdint>

namespace kxhelper
{

// One parameter slot of a binary command. A slot of length 0 has neither buffer; a longer slot
// has borrowed bytes (`external`, set only by AddParamNoCopy and then the ones used) or an owned
// buffer. Owned buffers are never written once stored, so copies of a command share them.
struct BCommandParam
{
  uint64_t len = 0;
  const unsigned char* external = nullptr;
  boost::shared_array<unsigned char> data;

  // The bytes to serialize or compare: borrowed first, then owned; null when there are none.
  const unsigned char* Bytes() const { return external ? external : data.get(); }
};

} // namespace kxhelper
