#include "Core/Helper/ProviderRecords/IdentifierConversion.h"

#include "Core/Helper/ByteArray/ByteArrayHelper.h"

#include <cstring>

namespace kxhelper
{

ByteArrayTuple UuidToByteArray(const boost::uuids::uuid& uuid)
{
  ByteArrayTuple bytes = MakeByteArrayTuple(uuid.size());
  std::memcpy(bytes.get<1>().get(), uuid.data, uuid.size());
  return bytes;
}

boost::uuids::uuid ByteArrayToUuid(const ByteArrayTuple& bytes)
{
  boost::uuids::uuid uuid{};
  const auto [data, length] = ByteArrayHelper::Detail::Bytes(bytes);
  if (length >= uuid.size())
    std::memcpy(uuid.data, data, uuid.size());
  return uuid;
}

} // namespace kxhelper
