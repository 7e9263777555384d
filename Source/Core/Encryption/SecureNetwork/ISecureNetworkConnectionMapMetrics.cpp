#include "Core/Encryption/SecureNetwork/ISecureNetworkConnectionMapMetrics.h"

namespace kxencrypt
{

IMetricsScope::~IMetricsScope() = default;
ISecureNetworkConnectionMapMetrics::~ISecureNetworkConnectionMapMetrics() = default;

} // namespace kxencrypt
