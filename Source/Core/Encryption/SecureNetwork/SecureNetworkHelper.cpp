#include "Core/Encryption/SecureNetwork/SecureNetworkHelper.h"

#include "Core/Helper/RoutedCommand/CRCmdAck.h"

namespace kxencrypt
{
namespace SecureNetworkHelper
{

boost::shared_ptr<kxhelper::CRCmdAck> CreateNopRCmdAck()
{
  return kxhelper::CRCmdAck::MakeAck(kxhelper::CRCmdAck::Callback());
}

} // namespace SecureNetworkHelper
} // namespace kxencrypt
