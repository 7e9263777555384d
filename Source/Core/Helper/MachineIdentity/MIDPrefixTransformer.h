#pragma once

#include "Core/Helper/MachineIdentity/IMIDHandling.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace kxhelper
{

// Derives a new identifier form from another handler's: drops a number of leading characters
// of the wrapped identifier and puts a prefix in front.
class MIDPrefixTransformer : public IMIDHandling
{
public:
  // Takes ownership; the wrapped handler must not be empty (std::invalid_argument otherwise).
  explicit MIDPrefixTransformer(std::unique_ptr<IMIDHandling> wrapped);
  MIDPrefixTransformer(const MIDPrefixTransformer&) = delete;
  MIDPrefixTransformer& operator=(const MIDPrefixTransformer&) = delete;

  // prefix + the wrapped identifier from position count on. std::out_of_range when the wrapped
  // identifier is shorter than count.
  std::wstring GetMID() override;

  // The count of leading characters to drop and the prefix to put in front.
  virtual std::pair<uint64_t, std::wstring> GetPrefix() = 0;

private:
  std::unique_ptr<IMIDHandling> m_Wrapped;
};

} // namespace kxhelper
