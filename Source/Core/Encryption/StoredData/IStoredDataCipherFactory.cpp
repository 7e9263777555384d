#include "Core/Encryption/StoredData/IStoredDataCipherFactory.h"

namespace kxencrypt
{

IStoredDataCipherFactory::~IStoredDataCipherFactory() = default;

} // namespace kxencrypt
