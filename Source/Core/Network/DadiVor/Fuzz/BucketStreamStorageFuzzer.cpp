// The commands of an outgoing bucket stream come from the other process. Stores data-stream
// commands whose type and header bytes the input chooses, and asks for snapshots since any
// generation: nothing may crash or grow beyond the bucket limit, and every snapshot is a run of
// valid data-stream commands that only the first may start with a reset and the last closes.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Network/DadiVor/BucketStream/BucketStreamStorage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace BucketStreamStorageFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

const uint16_t Types[] = {kxhelper::CMD_DATA_BUCKET_STREAM,         kxhelper::CMD_DATA_BUCKET_STREAM_DOUBLE_LAYERED,
                          kxhelper::CMD_DATA_BUCKET_STREAM,         kxhelper::CMD_DATA_STREAM,
                          kxhelper::CMD_DATA_STREAM_DOUBLE_LAYERED, kxhelper::CMD_DATA_BUCKET_STREAM_ACK};

void CheckSnapshot(const std::vector<kxhelper::CCommand>& snapshot)
{
  using kxdadivor::BucketStreamStorage;
  for (size_t i = 0; i < snapshot.size(); ++i)
  {
    const kxhelper::CCmdDataStream view(snapshot[i]); // throws (and so fails) when not valid
    Check(view.GetBucketIndex().has_value() && *view.GetBucketIndex() <= BucketStreamStorage::MaxBucketIndex);
    const uint16_t flags = view.GetFlags();
    Check((flags & 0x6) == 0);
    if (i != 0)
      Check((flags & (BucketStreamStorage::ResetFlag | BucketStreamStorage::FirstFlag)) == 0);
    Check(((flags & BucketStreamStorage::CloseFlag) != 0) == (i + 1 == snapshot.size()));
  }
}

} // namespace BucketStreamStorageFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace BucketStreamStorageFuzzerDetail;
  kxdadivor::BucketStreamStorage storage;
  size_t at = 0;
  uint32_t generation = 0;
  int steps = 0;
  while (at < size && ++steps < 2048)
  {
    const uint8_t op = data[at++];
    if (op & 0x80)
    {
      // A snapshot since a generation at most 127 behind the current one.
      const uint32_t back = op & 0x7F;
      const uint32_t since = back > generation ? 0 : generation - back;
      CheckSnapshot(storage.GetCommandsSince(since));
      continue;
    }
    // A command of a chosen type whose payload (header included) is the next bytes: as many as
    // the byte after the op says, up to 40.
    if (at == size)
      break;
    const size_t length = std::min<size_t>(size - at - 1, data[at] % 41);
    ++at;
    const kxhelper::CCommand command(Types[op % (sizeof Types / sizeof Types[0])], data + at, length);
    at += length;
    storage.Store(command);
    Check(storage.GetGeneration() >= generation);
    generation = storage.GetGeneration();
    Check(storage.GetBucketCount() <= kxdadivor::BucketStreamStorage::MaxBucketIndex + 1u);
    Check(storage.HasStoredState() == (storage.GetPendingCount() == 0 && storage.GetBucketCount() != 0));
  }
  return 0;
}
