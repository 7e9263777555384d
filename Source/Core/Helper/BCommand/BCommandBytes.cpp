#include "Core/Helper/BCommand/BCommandBytes.h"

#include "Core/Helper/BCommand/BCommand.h"

#include <boost/shared_ptr.hpp>

namespace ByteArrayHelper
{

kxhelper::ByteArrayTuple FromBCommand(const boost::shared_ptr<kxhelper::BCommand>& command)
{
  if (!command)
    return kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>());
  return command->Serialize();
}

} // namespace ByteArrayHelper
