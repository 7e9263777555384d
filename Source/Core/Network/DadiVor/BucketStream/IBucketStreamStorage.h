#pragma once

// The storage of an outgoing bucket stream, as its send queue sees it. The queue calls it under
// its own lock.

#include <boost/noncopyable.hpp>

#include <cstdint>
#include <vector>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class IBucketStreamStorage : private boost::noncopyable
{
public:
  virtual ~IBucketStreamStorage();

  virtual void Store(const kxhelper::CCommand& command) = 0;
  virtual std::vector<kxhelper::CCommand> GetCommandsSince(uint32_t generation) const = 0;
  virtual uint32_t GetGeneration() const = 0;
  virtual bool HasStoredState() const = 0;
};

} // namespace kxdadivor
