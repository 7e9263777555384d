#pragma once

#include "Core/Helper/StreamData/StreamCompression.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

namespace kxhelper
{

class IStreamData;

namespace StreamDataFactory
{

class Interface
{
public:
  // Direction 0 compresses, 1 decompresses. An empty pointer for an unknown type.
  virtual boost::shared_ptr<IStreamData> CreateStreamData(int32_t direction, StreamCompression type, bool adaptive) = 0;
  virtual ~Interface();
};

class Implementation : public Interface
{
public:
  boost::shared_ptr<IStreamData> CreateStreamData(int32_t direction, StreamCompression type, bool adaptive) override;

  // The same selection without a factory object, as the command parsers call it.
  static boost::shared_ptr<IStreamData> Create(int32_t direction, StreamCompression type, bool adaptive);
};

std::unique_ptr<Interface> CreateFactory();

} // namespace StreamDataFactory
} // namespace kxhelper
