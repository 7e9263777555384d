#pragma once

// Makes the cache readers of a meeting's cached streams.

#include "Core/Network/DadiVor/Meeting/IStreamReader.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxdadivor
{

class IStreamReaderFactory
{
public:
  virtual ~IStreamReaderFactory();

  // Throws when the cache cannot be opened.
  virtual boost::shared_ptr<IStreamReader> CreateCacheFile(const IStreamReader::ReadCallback& callback,
                                                           int32_t meetingControlId, uint32_t streamId) = 0;
};

} // namespace kxdadivor
