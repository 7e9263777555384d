#include "Core/Helper/Encryption/CSymmetricEncryption.h"

// The interface has no code of its own; this file keeps one source per header.
