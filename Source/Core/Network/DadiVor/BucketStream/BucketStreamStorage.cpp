#include "Core/Network/DadiVor/BucketStream/BucketStreamStorage.h"

#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Helper/DataStream/CCmdDataStreamException.h"
#include "Core/Helper/DataStream/CCmdDataStreamHeaderWriter.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/format.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <algorithm>
#include <optional>

namespace kxdadivor
{

namespace BucketStreamStorageDetail
{

constexpr uint32_t NeverVoid = 0xFFFFFFFF;
constexpr uint32_t NoBucket = 0xFFFFFFFF;
constexpr size_t SizeWarningFrom = 10000;
constexpr size_t SizeWarningEvery = 2000;
// Snapshot flags are rebuilt: first, the two following bits, reset and close are cleared.
constexpr uint16_t ChunkBits = 0xFFE0;

// The log channel of the storage: one identifier per process.
const boost::uuids::uuid& LogChannel()
{
  static const boost::uuids::uuid channel = boost::uuids::random_generator()();
  return channel;
}

} // namespace BucketStreamStorageDetail

BucketStreamStorage::BucketStreamStorage() = default;

BucketStreamStorage::~BucketStreamStorage() = default;

void BucketStreamStorage::Store(const kxhelper::CCommand& command)
{
  using namespace BucketStreamStorageDetail;
  uint16_t flags = 0;
  std::optional<uint32_t> bucketIndex;
  try
  {
    const kxhelper::CCmdDataStream view(command);
    flags = view.GetFlags();
    bucketIndex = view.GetBucketIndex();
  }
  catch (const kxhelper::CCmdDataStreamException& exception)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::LogException(L"BucketStreamStorage::Store()", exception);
    return;
  }
  // A bucket slot is indexed by the command's bucket: without one (a data stream of another
  // kind) there is no slot to put it in, and a huge one would make the slot vector huge.
  if (!bucketIndex || *bucketIndex == NoBucket || *bucketIndex > MaxBucketIndex)
  {
    kxhelper::LogF(300, L"BucketStreamStorage::Store(): refused command of type %1% with bucket index %2%",
                   command.type, bucketIndex ? int64_t(*bucketIndex) : int64_t(-1));
    return;
  }
  const uint32_t bucket = *bucketIndex;

  if ((flags & ResetFlag) != 0)
  {
    m_Pending.clear();
    m_Buckets.clear();
    m_HighestBucket = 0;
    m_ResetGeneration = m_Generation;
    m_Invalidations.clear();
  }
  else if ((flags & VoidAboveFlag) != 0 && !m_Buckets.empty() && bucket < m_Buckets.size() - 1)
  {
    if (m_Invalidations.size() < m_Buckets.size())
      m_Invalidations.resize(m_Buckets.size(), NeverVoid);
    std::fill(m_Invalidations.begin() + bucket + 1, m_Invalidations.end(), m_Generation);
  }
  m_HighestBucket = std::max(m_HighestBucket, bucket);
  m_Pending.push_back({bucket, command});

  const size_t pending = m_Pending.size();
  if (pending > SizeWarningFrom && pending % SizeWarningEvery == 0 && kxhelper::GetLogLevel() <= 200)
    kxhelper::LogFormatToChannel(200, LogChannel(),
                                 boost::wformat(L"BucketStreamStorage::Store() size warning: %1%") % pending);

  if ((flags & CloseFlag) != 0)
    CloseBucket();
}

void BucketStreamStorage::CloseBucket()
{
  // Buckets declared void during this chunk are dropped (and come back empty below).
  const auto voided = std::find(m_Invalidations.begin(), m_Invalidations.end(), m_Generation);
  const size_t first = static_cast<size_t>(voided - m_Invalidations.begin());
  if (voided != m_Invalidations.end() && first < m_Buckets.size())
    m_Buckets.erase(m_Buckets.begin() + static_cast<std::ptrdiff_t>(first), m_Buckets.end());

  ++m_Generation;
  if (m_Buckets.size() <= m_HighestBucket)
    m_Buckets.resize(size_t(m_HighestBucket) + 1);
  for (Pending& pending : m_Pending)
  {
    Bucket& bucket = m_Buckets[pending.bucketIndex];
    if (bucket.generation < m_Generation)
    {
      bucket.commands.clear();
      bucket.generation = m_Generation;
    }
    bucket.commands.push_back(std::move(pending.command));
  }
  m_Pending.clear();
}

std::vector<kxhelper::CCommand> BucketStreamStorage::GetCommandsSince(uint32_t generation) const
{
  using namespace BucketStreamStorageDetail;
  // The first bucket (after bucket 0) declared void since that generation: the one below it
  // carries the void-above marker.
  std::optional<size_t> voidFrom;
  for (size_t i = 1; i < m_Invalidations.size(); ++i)
    if (m_Invalidations[i] != NeverVoid && m_Invalidations[i] >= generation)
    {
      voidFrom = i;
      break;
    }

  std::vector<kxhelper::CCommand> result;
  bool marked = false;
  for (size_t j = 0; j < m_Buckets.size(); ++j)
  {
    const Bucket& bucket = m_Buckets[j];
    if (bucket.generation <= generation || bucket.commands.empty())
      continue;
    const size_t firstOfBucket = result.size();
    result.insert(result.end(), bucket.commands.begin(), bucket.commands.end());
    CCmdDataStreamHeaderWriter header(result[firstOfBucket]);
    uint16_t flags = header.GetFlags();
    if (marked)
    {
      flags &= ~VoidAboveFlag;
    }
    else
    {
      if (voidFrom && j + 1 == *voidFrom)
        flags |= VoidAboveFlag;
      marked = (flags & VoidAboveFlag) != 0;
    }
    header.SetFlags(flags);
  }
  if (result.empty())
    return result;

  for (kxhelper::CCommand& command : result)
  {
    CCmdDataStreamHeaderWriter header(command);
    header.SetFlags(header.GetFlags() & ChunkBits);
  }
  CCmdDataStreamHeaderWriter first(result.front());
  if (m_ResetGeneration >= generation)
    first.SetFlags(first.GetFlags() | ResetFlag | (generation == 0 ? FirstFlag : 0));
  CCmdDataStreamHeaderWriter last(result.back());
  last.SetFlags(last.GetFlags() | CloseFlag);
  return result;
}

uint32_t BucketStreamStorage::GetGeneration() const
{
  return m_Generation;
}

bool BucketStreamStorage::HasStoredState() const
{
  return m_Pending.empty() && !m_Buckets.empty();
}

std::vector<kxhelper::CCommand> BucketStreamStorage::GetBucketCommands(uint32_t bucketIndex) const
{
  return bucketIndex < m_Buckets.size() ? m_Buckets[bucketIndex].commands : std::vector<kxhelper::CCommand>();
}

} // namespace kxdadivor
