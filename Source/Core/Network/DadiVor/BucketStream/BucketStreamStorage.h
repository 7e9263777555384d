#pragma once

// Keeps, for every bucket of an outgoing bucket stream, the commands of its latest complete
// chunk, so that a sender that fell behind sends the current content of each changed bucket
// instead of every command in between. Each command names its bucket in its data-stream header;
// a command with flag 16 closes a chunk (one generation), flag 8 voids everything stored, flag
// 0x200 voids the buckets above the command's own.
//
// The commands come from the other process, so their bucket indexes are checked: a command
// without one (or with 0xFFFFFFFF, which stands for none) or beyond MaxBucketIndex is refused
// with a log line and changes nothing. Commands of a chunk that never closes are all kept (a log
// line every 2000 above 10000).
//
// No lock of its own.

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/BucketStream/IBucketStreamStorage.h"

#include <cstdint>
#include <vector>

namespace kxdadivor
{

class BucketStreamStorage : public IBucketStreamStorage
{
public:
  // Data-stream flags that the storage acts on.
  static constexpr uint16_t FirstFlag = 0x0001;
  static constexpr uint16_t ResetFlag = 0x0008;
  static constexpr uint16_t CloseFlag = 0x0010;
  static constexpr uint16_t VoidAboveFlag = 0x0200;
  // The largest bucket index kept: bucket slots are a vector indexed by it.
  static constexpr uint32_t MaxBucketIndex = 0xFFFF;

  BucketStreamStorage();
  ~BucketStreamStorage() override;

  void Store(const kxhelper::CCommand& command) override;
  // Copies of the commands of every bucket filled after the given generation, in bucket order;
  // the first may carry 8 (and 1), the last carries 16, other chunk bits are cleared.
  std::vector<kxhelper::CCommand> GetCommandsSince(uint32_t generation) const override;
  uint32_t GetGeneration() const override;
  bool HasStoredState() const override;

  size_t GetPendingCount() const { return m_Pending.size(); }
  size_t GetBucketCount() const { return m_Buckets.size(); }
  // The commands of one bucket slot; empty beyond the slots.
  std::vector<kxhelper::CCommand> GetBucketCommands(uint32_t bucketIndex) const;
  uint32_t GetResetGeneration() const { return m_ResetGeneration; }

private:
  struct Pending
  {
    uint32_t bucketIndex;
    kxhelper::CCommand command;
  };
  struct Bucket
  {
    uint32_t generation = 0;
    std::vector<kxhelper::CCommand> commands;
  };

  void CloseBucket();

  uint32_t m_Generation = 0;
  std::vector<Pending> m_Pending;
  std::vector<Bucket> m_Buckets;
  uint32_t m_HighestBucket = 0;
  uint32_t m_ResetGeneration = 0;
  // The generation in which each bucket was declared void; NeverVoid otherwise.
  std::vector<uint32_t> m_Invalidations;
};

} // namespace kxdadivor
