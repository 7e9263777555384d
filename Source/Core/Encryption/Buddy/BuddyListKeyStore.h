#pragma once

#include "Core/Encryption/StoredData/StoredDataKeyHandle.h"

#include <boost/thread/mutex.hpp>

#include <cstdint>
#include <map>

namespace kxencrypt
{

// Key handles by id, under a mutex of their own. Instantiated for uint32_t (group and account
// ids) and int32_t (master-key ids).
template <typename IdType>
class BuddyListKeyStore
{
public:
  bool Has(IdType id) const;
  // Throws BuddyDataException "BuddyListKeyStore: Trying to add existing Key", code 1.
  void Add(IdType id, const StoredDataKeyHandle& handle);
  // Adds, or replaces the handle of an existing id.
  void Replace(IdType id, const StoredDataKeyHandle& handle);
  // A copy of the handle. Throws BuddyDataException "BuddyListKeyStore: key does not exist",
  // code 2.
  StoredDataKeyHandle Get(IdType id) const;

private:
  mutable boost::mutex m_Mutex;
  std::map<IdType, StoredDataKeyHandle> m_Keys;
};

extern template class BuddyListKeyStore<uint32_t>;
extern template class BuddyListKeyStore<int32_t>;

} // namespace kxencrypt
