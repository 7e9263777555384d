#include "Core/Helper/StreamData/StreamDataFactory.h"

#include "Core/Helper/StreamData/AdaptiveStreamData.h"
#include "Core/Helper/StreamData/StreamDataBase.h"
#include "Core/Helper/StreamData/StreamDataLZ4Compressor.h"
#include "Core/Helper/StreamData/StreamDataLZ4Decompressor.h"
#include "Core/Helper/StreamData/StreamDataLZMA.h"
#include "Core/Helper/StreamData/StreamDataZLib.h"

#include <boost/make_shared.hpp>

namespace kxhelper
{
namespace StreamDataFactory
{

Interface::~Interface() = default;

boost::shared_ptr<IStreamData> Implementation::CreateStreamData(int32_t direction, StreamCompression type,
                                                                bool adaptive)
{
  return Create(direction, type, adaptive);
}

boost::shared_ptr<IStreamData> Implementation::Create(int32_t direction, StreamCompression type, bool adaptive)
{
  switch (type)
  {
  case 1:
    return boost::make_shared<StreamDataBase>();
  case 2:
  case 3:
  case 4:
  case 5:
  case 6:
  case 7:
  case 8:
    if (adaptive)
      return boost::make_shared<AdaptiveStreamData>(true, type);
    return boost::make_shared<StreamDataZLib>(direction, type);
  case 10:
    if (direction != 0)
      return boost::shared_ptr<IStreamData>(std::unique_ptr<IStreamData>(new StreamDataLZ4Decompressor()));
    return boost::shared_ptr<IStreamData>(std::unique_ptr<IStreamData>(new StreamDataLZ4Compressor()));
  case 11:
  case 12:
    return boost::shared_ptr<IStreamData>(std::unique_ptr<IStreamData>(new StreamDataLZMA(direction, type)));
  default:
    return boost::shared_ptr<IStreamData>();
  }
}

std::unique_ptr<Interface> CreateFactory()
{
  return std::unique_ptr<Interface>(new Implementation());
}

} // namespace StreamDataFactory
} // namespace kxhelper
