#include "Core/Network/DadiVor/Connection/SendQueueItem.h"

#include <boost/system/error_code.hpp>

namespace kxdadivor
{

void SendQueueItem::Complete(const boost::system::error_code& error) const
{
  for (const SendCallback& callback : Callbacks)
  {
    if (callback)
      callback(error);
  }
}

} // namespace kxdadivor
