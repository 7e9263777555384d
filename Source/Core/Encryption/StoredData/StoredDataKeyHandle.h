#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <iosfwd>

namespace kxencrypt
{

// How every subsystem holds a stored-data key: a cheap copyable value; copies share one
// reference, and the key leaves the store when the last copy goes away. A handle is empty
// (no key set), valid, or stale (its key destroyed with DestroyKey). The operations on keys are
// in StoredDataEncryption.h. Copies may be made and released on any thread; one handle object
// is not guarded against being assigned and read at once.
class StoredDataKeyHandle
{
public:
  // Owns one key id: its destructor removes the id from the store.
  class ScopedKeyID
  {
  public:
    explicit ScopedKeyID(uint64_t id);
    ~ScopedKeyID();
    ScopedKeyID(const ScopedKeyID&) = delete;
    ScopedKeyID& operator=(const ScopedKeyID&) = delete;

    uint64_t GetID() const { return id; }

  private:
    uint64_t id;
  };

  // The empty handle.
  StoredDataKeyHandle();
  explicit StoredDataKeyHandle(const boost::shared_ptr<ScopedKeyID>& scopedID);

  // Set and still in the store.
  bool IsValid() const;
  // False for an empty handle or a key that is gone.
  bool IsSecretKey() const;
  bool IsWrappingKey() const;
  // 0 for an empty handle.
  uint64_t GetKeyID() const;
  // Removes the key from the store now; every copy becomes stale. An empty handle is left alone.
  void DestroyKey();

private:
  boost::shared_ptr<ScopedKeyID> scopedID;
};

// "KeyHandle: ID: 17 (secret, data)", or "KeyHandle: INVALID" for a handle that is not valid.
std::wostream& operator<<(std::wostream& stream, const StoredDataKeyHandle& handle);

} // namespace kxencrypt
