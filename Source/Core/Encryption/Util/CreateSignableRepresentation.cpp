#include "Core/Encryption/Util/CreateSignableRepresentation.h"

#include "Core/Encryption/Util/SafeNumber.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kxencrypt
{

namespace CreateSignableRepresentationDetail
{

struct Entry
{
  const unsigned char* data;
  uint64_t length;
  uint8_t id;
};

// Reads the slot directly, so that borrowed parameters are covered as well as owned ones.
const kxhelper::BCommandParam* FindSlot(const kxhelper::BCommand& command, uint8_t id)
{
  const kxhelper::BCommand::ParamMap& params = command.GetParams();
  const auto it =
      std::lower_bound(params.begin(), params.end(), id,
                       [](const kxhelper::BCommand::ParamEntry& entry, uint8_t key) { return entry.first < key; });
  return it != params.end() && it->first == id ? &it->second : nullptr;
}

} // namespace CreateSignableRepresentationDetail

kxhelper::ByteArrayTuple CreateSignableRepresentation(const kxhelper::BCommand& command, uint8_t listParamId)
{
  using namespace CreateSignableRepresentationDetail;

  std::vector<Entry> entries;
  if (const kxhelper::BCommandParam* list = FindSlot(command, listParamId))
  {
    const unsigned char* ids = list->Bytes();
    if (ids != nullptr)
    {
      entries.reserve(static_cast<size_t>(list->len));
      for (uint64_t i = 0; i < list->len; ++i)
      {
        const kxhelper::BCommandParam* slot = FindSlot(command, ids[i]);
        if (slot != nullptr && slot->Bytes() != nullptr)
          entries.push_back(Entry{slot->Bytes(), slot->len, ids[i]});
        else
          entries.push_back(Entry{nullptr, 0, ids[i]});
      }
    }
  }

  SafeNumber size;
  for (const Entry& entry : entries)
  {
    size += entry.length;
    size += 5;
  }
  if (size.IsOverflowed())
    throw CryptoException("signable representation size overflowed", static_cast<int>(CryptoError::InvalidSize));

  kxhelper::ByteArrayTuple block = kxhelper::MakeByteArrayTuple(size.GetValue());
  unsigned char* out = block.get<1>().get();
  for (const Entry& entry : entries)
  {
    *out++ = entry.id;
    kxhelper::LittleEndian::WriteU32(out, static_cast<uint32_t>(entry.length));
    out += 4;
    if (entry.length != 0)
      std::memcpy(out, entry.data, static_cast<size_t>(entry.length));
    out += entry.length;
  }
  return block;
}

} // namespace kxencrypt
