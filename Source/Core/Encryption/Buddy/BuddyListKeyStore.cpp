#include "Core/Encryption/Buddy/BuddyListKeyStore.h"

#include "Core/Helper/Encryption/BuddyDataException.h"

namespace kxencrypt
{

template <typename IdType>
bool BuddyListKeyStore<IdType>::Has(IdType id) const
{
  boost::mutex::scoped_lock lock(m_Mutex);
  return m_Keys.count(id) != 0;
}

template <typename IdType>
void BuddyListKeyStore<IdType>::Add(IdType id, const StoredDataKeyHandle& handle)
{
  boost::mutex::scoped_lock lock(m_Mutex);
  if (!m_Keys.emplace(id, handle).second)
    throw BuddyDataException("BuddyListKeyStore: Trying to add existing Key", 1);
}

template <typename IdType>
void BuddyListKeyStore<IdType>::Replace(IdType id, const StoredDataKeyHandle& handle)
{
  StoredDataKeyHandle previous; // released after the lock, as it may remove its key
  boost::mutex::scoped_lock lock(m_Mutex);
  StoredDataKeyHandle& slot = m_Keys[id];
  previous = slot;
  slot = handle;
}

template <typename IdType>
StoredDataKeyHandle BuddyListKeyStore<IdType>::Get(IdType id) const
{
  boost::mutex::scoped_lock lock(m_Mutex);
  const auto found = m_Keys.find(id);
  if (found == m_Keys.end())
    throw BuddyDataException("BuddyListKeyStore: key does not exist", 2);
  return found->second;
}

template class BuddyListKeyStore<uint32_t>;
template class BuddyListKeyStore<int32_t>;

} // namespace kxencrypt
