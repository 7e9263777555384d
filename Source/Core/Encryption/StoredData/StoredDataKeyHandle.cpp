#include "Core/Encryption/StoredData/StoredDataKeyHandle.h"

#include "Core/Encryption/StoredData/StoredDataEncryptionLowLevel.h"

#include <ostream>

namespace kxencrypt
{

StoredDataKeyHandle::ScopedKeyID::ScopedKeyID(uint64_t id_)
  : id(id_)
{
}

StoredDataKeyHandle::ScopedKeyID::~ScopedKeyID()
{
  StoredDataEncryptionLowLevel::GetInstance()->RemoveKey(id);
}

StoredDataKeyHandle::StoredDataKeyHandle() = default;

StoredDataKeyHandle::StoredDataKeyHandle(const boost::shared_ptr<ScopedKeyID>& scopedID_)
  : scopedID(scopedID_)
{
}

bool StoredDataKeyHandle::IsValid() const
{
  return scopedID && StoredDataEncryptionLowLevel::GetInstance()->HasKey(scopedID->GetID());
}

bool StoredDataKeyHandle::IsSecretKey() const
{
  return scopedID && StoredDataEncryptionLowLevel::GetInstance()->IsSecretKey(scopedID->GetID());
}

bool StoredDataKeyHandle::IsWrappingKey() const
{
  return scopedID && StoredDataEncryptionLowLevel::GetInstance()->IsWrappingKey(scopedID->GetID());
}

uint64_t StoredDataKeyHandle::GetKeyID() const
{
  return scopedID ? scopedID->GetID() : 0;
}

void StoredDataKeyHandle::DestroyKey()
{
  if (scopedID)
    StoredDataEncryptionLowLevel::GetInstance()->RemoveKey(scopedID->GetID());
}

std::wostream& operator<<(std::wostream& stream, const StoredDataKeyHandle& handle)
{
  stream << L"KeyHandle: ";
  if (!handle.IsValid())
    return stream << L"INVALID";
  return stream << L"ID: " << handle.GetKeyID() << L" (" << (handle.IsSecretKey() ? L"secret" : L"public") << L", "
                << (handle.IsWrappingKey() ? L"wrapping" : L"data") << L")";
}

} // namespace kxencrypt
