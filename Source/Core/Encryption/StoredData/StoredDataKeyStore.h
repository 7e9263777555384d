#pragma once

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

namespace kxencrypt
{

class CryptoKey;

// The keys alive in the process, by id. Ids start at 1, grow by one per key added and are never
// reused; 0 stands for "no key". Thread-safe; the lock is held only for the map operation.
class StoredDataKeyStore
{
public:
  StoredDataKeyStore();
  ~StoredDataKeyStore();
  StoredDataKeyStore(const StoredDataKeyStore&) = delete;
  StoredDataKeyStore& operator=(const StoredDataKeyStore&) = delete;

  // The key's new id. Throws CryptoException "StoredDataKeyStore: Reuse of Key ID", code 6, if
  // the id is taken (the key is not stored then).
  uint64_t Add(const boost::shared_ptr<CryptoKey>& key);
  // Empty when the id is not stored.
  boost::shared_ptr<CryptoKey> Get(uint64_t id) const;
  // Whether the id was stored. Callers still holding the key object keep it alive.
  bool Remove(uint64_t id);

private:
  std::map<uint64_t, boost::shared_ptr<CryptoKey>> keys;
  mutable std::mutex lock;
  std::atomic<uint64_t> lastKeyID{0};
};

} // namespace kxencrypt
