#include "Core/Encryption/Handshake/HandshakeInitializationData.h"

#include <boost/format.hpp>

namespace kxencrypt
{

HandshakeInitializationData::HandshakeInitializationData(uint32_t localId, uint32_t remoteId, uint32_t connectionId,
                                                         SecureNetworkClientAuthentication clientAuthentication_)
  : localID(localId)
  , remoteID(remoteId)
  , connectionID(connectionId)
  , clientAuthentication(clientAuthentication_)
{
}

std::wstring HandshakeInitializationData::ToString() const
{
  return (boost::wformat(L"[remote ID: %1%, connection ID: %2%]") % remoteID % connectionID).str();
}

} // namespace kxencrypt
