#include "Core/Encryption/Buddy/IBuddyDataEncryption.h"

namespace kxencrypt
{

IBuddyDataEncryption::~IBuddyDataEncryption() = default;

} // namespace kxencrypt
