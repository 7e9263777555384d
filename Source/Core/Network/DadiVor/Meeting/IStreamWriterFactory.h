#pragma once

// Makes the cache writers of a meeting's cached streams.

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxdadivor
{

class IStreamWriter;

class IStreamWriterFactory
{
public:
  virtual ~IStreamWriterFactory();

  // Empty when there is no room; throws kxstd::CException when the cache cannot be made.
  virtual boost::shared_ptr<IStreamWriter> CreateCacheFile(int32_t meetingControlId, uint32_t streamId) = 0;
};

} // namespace kxdadivor
