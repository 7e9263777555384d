#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Helper/DataStream/CCmdDataStreamHeaderWriter.h"
#include "Core/Network/DadiVor/BucketStream/BucketStreamStorage.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace BucketStreamStorageTests
{

using kxdadivor::BucketStreamStorage;
using kxhelper::CCommand;

constexpr uint16_t Reset = BucketStreamStorage::ResetFlag;
constexpr uint16_t Close = BucketStreamStorage::CloseFlag;
constexpr uint16_t VoidAbove = BucketStreamStorage::VoidAboveFlag;

// A data-stream command for a bucket, told apart by one byte of stream data.
CCommand Packet(uint32_t bucket, uint16_t flags, unsigned char id, uint16_t type = kxhelper::CMD_DATA_BUCKET_STREAM)
{
  const uint16_t header = kxhelper::CCmdDataStream::GetFixedHeaderSize(type);
  CCommand command(type);
  command.AllocateData(header + 1u);
  std::memset(command.GetData(), 0, header + 1u);
  CCmdDataStreamHeaderWriter writer(command);
  writer.SetHeaderLength(header);
  writer.SetFlags(flags);
  writer.SetPacketId(id);
  writer.SetStreamId(3);
  writer.SetBucketIndex(bucket);
  command.GetData()[header] = id;
  return command;
}

unsigned char Id(const CCommand& command)
{
  return command.GetData()[kxhelper::CCmdDataStream(command).GetStreamDataOffset()];
}

uint16_t Flags(const CCommand& command)
{
  return kxhelper::CCmdDataStream(command).GetFlags();
}

std::vector<int> Ids(const std::vector<CCommand>& commands)
{
  std::vector<int> ids;
  for (const CCommand& command : commands)
    ids.push_back(Id(command));
  return ids;
}

// Buckets 0, 1 and 2 in generation 1 (ids 10, 11, 12), then bucket 1 again in generation 2 (21).
struct TwoChunks
{
  TwoChunks()
  {
    storage.Store(Packet(0, 1, 10));
    storage.Store(Packet(1, 0, 11));
    EXPECT_FALSE(storage.HasStoredState());
    storage.Store(Packet(2, Close, 12));
    storage.Store(Packet(1, Close, 21));
  }
  BucketStreamStorage storage;
};

TEST(BucketStreamStorage, EveryBucketKeepsItsLatestChunk)
{
  BucketStreamStorage storage;
  EXPECT_FALSE(storage.HasStoredState());
  storage.Store(Packet(0, 1, 10));
  storage.Store(Packet(1, 0, 11));
  storage.Store(Packet(2, Close, 12));
  EXPECT_EQ(storage.GetGeneration(), 1u);
  EXPECT_EQ(storage.GetBucketCount(), 3u);
  EXPECT_EQ(storage.GetPendingCount(), 0u);
  EXPECT_TRUE(storage.HasStoredState());

  // A chunk of two commands for bucket 1 replaces its one.
  storage.Store(Packet(1, 0, 21));
  storage.Store(Packet(1, Close, 22));
  EXPECT_EQ(storage.GetGeneration(), 2u);
  EXPECT_EQ(Ids(storage.GetBucketCommands(0)), std::vector<int>{10});
  EXPECT_EQ(Ids(storage.GetBucketCommands(1)), (std::vector<int>{21, 22}));
  EXPECT_EQ(Ids(storage.GetBucketCommands(2)), std::vector<int>{12});

  const std::vector<CCommand> since1 = storage.GetCommandsSince(1);
  ASSERT_EQ(Ids(since1), (std::vector<int>{21, 22}));
  EXPECT_EQ(Flags(since1[0]), 0);
  EXPECT_EQ(Flags(since1[1]), Close) << "closes the snapshot, no reset (reset generation 0 < 1)";

  // Since the start: a reset and first marker in front, the close at the end, other bits cleared.
  const std::vector<CCommand> since0 = storage.GetCommandsSince(0);
  ASSERT_EQ(Ids(since0), (std::vector<int>{10, 21, 22, 12}));
  EXPECT_EQ(Flags(since0[0]), Reset | 1);
  EXPECT_EQ(Flags(since0[1]), 0);
  EXPECT_EQ(Flags(since0[2]), 0);
  EXPECT_EQ(Flags(since0[3]), Close);
  EXPECT_EQ(Flags(storage.GetBucketCommands(1)[1]), Close) << "only the copies change";

  EXPECT_TRUE(storage.GetCommandsSince(2).empty());
  EXPECT_TRUE(storage.GetCommandsSince(7).empty());
}

TEST(BucketStreamStorage, ResetVoidsEverything)
{
  TwoChunks f;
  f.storage.Store(Packet(0, 0, 30));
  f.storage.Store(Packet(3, Reset, 31));
  EXPECT_EQ(f.storage.GetBucketCount(), 0u);
  EXPECT_EQ(f.storage.GetPendingCount(), 1u);
  EXPECT_EQ(f.storage.GetResetGeneration(), 2u);
  f.storage.Store(Packet(0, Close, 32));
  EXPECT_EQ(f.storage.GetGeneration(), 3u);
  EXPECT_EQ(f.storage.GetBucketCount(), 4u);

  const std::vector<CCommand> since0 = f.storage.GetCommandsSince(0);
  ASSERT_EQ(Ids(since0), (std::vector<int>{32, 31}));
  EXPECT_EQ(Flags(since0[0]), Reset | 1);
  EXPECT_EQ(Flags(since0[1]), Close) << "the reset bit of the stored command is cleared";
  const std::vector<CCommand> since2 = f.storage.GetCommandsSince(2);
  ASSERT_FALSE(since2.empty());
  EXPECT_EQ(Flags(since2[0]), Reset) << "no first marker after generation 0";
}

TEST(BucketStreamStorage, VoidAboveDropsTheHigherBuckets)
{
  TwoChunks f;
  f.storage.Store(Packet(0, VoidAbove | Close, 40));
  EXPECT_EQ(f.storage.GetGeneration(), 3u);
  EXPECT_EQ(f.storage.GetBucketCount(), 3u) << "recreated empty up to the highest bucket";
  EXPECT_EQ(Ids(f.storage.GetBucketCommands(0)), std::vector<int>{40});
  EXPECT_TRUE(f.storage.GetBucketCommands(1).empty());
  EXPECT_TRUE(f.storage.GetBucketCommands(2).empty());

  const std::vector<CCommand> since2 = f.storage.GetCommandsSince(2);
  ASSERT_EQ(Ids(since2), std::vector<int>{40});
  EXPECT_EQ(Flags(since2[0]), VoidAbove | Close);
}

TEST(BucketStreamStorage, SnapshotMarksTheHighestValidBucket)
{
  // Five buckets; bucket 1 voids those above it, then sends a later chunk without the marker.
  BucketStreamStorage storage;
  for (uint32_t bucket = 0; bucket < 5; ++bucket)
    storage.Store(Packet(bucket, bucket == 4 ? Close : 0, static_cast<unsigned char>(bucket)));
  storage.Store(Packet(1, VoidAbove | Close, 51));
  EXPECT_EQ(storage.GetGeneration(), 2u);
  storage.Store(Packet(1, Close, 52));
  storage.Store(Packet(4, Close, 54));

  // A receiver at generation 1 learns that buckets above 1 are void: the marker goes on bucket
  // 1's command, and bucket 4 (filled again later) does not carry it.
  const std::vector<CCommand> since1 = storage.GetCommandsSince(1);
  ASSERT_EQ(Ids(since1), (std::vector<int>{52, 54}));
  EXPECT_EQ(Flags(since1[0]), VoidAbove);
  EXPECT_EQ(Flags(since1[1]), Close);
  // One that has generation 2 already knows: no marker.
  const std::vector<CCommand> since3 = storage.GetCommandsSince(3);
  ASSERT_EQ(Ids(since3), std::vector<int>{54});
  EXPECT_EQ(Flags(since3[0]), Close);
}

TEST(BucketStreamStorage, RefusesCommandsWithoutAUsableBucket)
{
  zeliotest::LogCapture capture(300);
  TwoChunks f;
  const CCommand shortPacket(kxhelper::CMD_DATA_BUCKET_STREAM, "0123456789", 10);
  const std::vector<CCommand> refused = {
      Packet(0, Close, 60, kxhelper::CMD_DATA_STREAM),
      Packet(0, Reset | Close, 61, kxhelper::CMD_DATA_STREAM_DOUBLE_LAYERED),
      Packet(0xFFFFFFFF, Close, 62),
      Packet(BucketStreamStorage::MaxBucketIndex + 1, Close, 63),
      CCommand(46, "abc", 3),
      shortPacket,
  };
  for (const CCommand& command : refused)
    f.storage.Store(command);
  EXPECT_EQ(f.storage.GetGeneration(), 2u);
  EXPECT_EQ(f.storage.GetPendingCount(), 0u);
  EXPECT_EQ(f.storage.GetBucketCount(), 3u);
  EXPECT_EQ(capture.Texts(),
            (std::vector<std::wstring>{
                L"BucketStreamStorage::Store(): refused command of type 107 with bucket index -1",
                L"BucketStreamStorage::Store(): refused command of type 118 with bucket index -1",
                L"BucketStreamStorage::Store(): refused command of type 116 with bucket index 4294967295",
                L"BucketStreamStorage::Store(): refused command of type 116 with bucket index 65536",
                L"BucketStreamStorage::Store() exception: CCmdDataStream::ValidityCheck(): wrong command type: 46",
                L"BucketStreamStorage::Store() exception: CCmdDataStream::ValidityCheck(): not enough data: 10",
            }));

  // The double-layered bucket type has a bucket index and the largest one is kept.
  f.storage.Store(Packet(BucketStreamStorage::MaxBucketIndex, 0, 64, kxhelper::CMD_DATA_BUCKET_STREAM_DOUBLE_LAYERED));
  f.storage.Store(Packet(2, Close, 65));
  EXPECT_EQ(f.storage.GetBucketCount(), BucketStreamStorage::MaxBucketIndex + 1u);
  EXPECT_EQ(Ids(f.storage.GetCommandsSince(2)), (std::vector<int>{65, 64}));
}

TEST(BucketStreamStorage, WarnsAboutAChunkThatNeverCloses)
{
  zeliotest::LogCapture capture(200);
  BucketStreamStorage storage;
  const CCommand packet = Packet(0, 0, 1);
  for (int i = 0; i < 12001; ++i)
    storage.Store(packet);
  EXPECT_EQ(storage.GetPendingCount(), 12001u) << "nothing is dropped";
  EXPECT_EQ(capture.Texts(), std::vector<std::wstring>{L"BucketStreamStorage::Store() size warning: 12000"});
}

} // namespace BucketStreamStorageTests
