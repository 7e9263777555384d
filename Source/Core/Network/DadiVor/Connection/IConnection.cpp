#include "Core/Network/DadiVor/Connection/IConnection.h"

namespace kxdadivor
{

IConnection::~IConnection() = default;

} // namespace kxdadivor
