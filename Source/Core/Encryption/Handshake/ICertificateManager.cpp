#include "Core/Encryption/Handshake/ICertificateManager.h"

namespace kxencrypt
{
namespace securenetwork
{

ICertificateManager::~ICertificateManager() = default;

} // namespace securenetwork
} // namespace kxencrypt
