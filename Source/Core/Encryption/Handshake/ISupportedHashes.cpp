#include "Core/Encryption/Handshake/ISupportedHashes.h"

namespace kxencrypt
{

ISupportedHashes::~ISupportedHashes() = default;

} // namespace kxencrypt
