#pragma once

#include <boost/shared_ptr.hpp>

namespace kxhelper
{
class CRCmdAck;
}

namespace kxencrypt
{
namespace SecureNetworkHelper
{

// An acknowledgement whose handler does nothing.
boost::shared_ptr<kxhelper::CRCmdAck> CreateNopRCmdAck();

} // namespace SecureNetworkHelper
} // namespace kxencrypt
