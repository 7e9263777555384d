#include "Core/Encryption/StoredData/StoredDataKeyStore.h"

#include "Core/Encryption/Key/CryptoKey.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

namespace kxencrypt
{

StoredDataKeyStore::StoredDataKeyStore() = default;
StoredDataKeyStore::~StoredDataKeyStore() = default;

uint64_t StoredDataKeyStore::Add(const boost::shared_ptr<CryptoKey>& key)
{
  const uint64_t id = ++lastKeyID;
  std::lock_guard<std::mutex> guard(lock);
  if (!keys.emplace(id, key).second)
    throw CryptoException("StoredDataKeyStore: Reuse of Key ID", int(CryptoError::InternalError));
  return id;
}

boost::shared_ptr<CryptoKey> StoredDataKeyStore::Get(uint64_t id) const
{
  std::lock_guard<std::mutex> guard(lock);
  const auto found = keys.find(id);
  return found == keys.end() ? boost::shared_ptr<CryptoKey>() : found->second;
}

bool StoredDataKeyStore::Remove(uint64_t id)
{
  boost::shared_ptr<CryptoKey> removed; // destroyed after the lock is released
  std::lock_guard<std::mutex> guard(lock);
  const auto found = keys.find(id);
  if (found == keys.end())
    return false;
  removed.swap(found->second);
  keys.erase(found);
  return true;
}

} // namespace kxencrypt
