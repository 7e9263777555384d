#pragma once

// The partner-list synchronization exchanges the nodes and leaves of a hash tree as arrays of
// fixed-size elements: each array is the bytes of one parameter, elements back to back with no
// count and no length prefix, every field a 32-bit little-endian number.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <vector>

namespace kxhelper
{
namespace BuddyProviderCommands
{

struct SynchronizePartnerListCommand
{
  // 8 bytes on the wire.
  struct HashTreeNodeData32
  {
    uint32_t NodeIndex = 0; // 0 is the root
    uint32_t Hash = 0;      // 0 stands for an empty node
    bool operator==(const HashTreeNodeData32& other) const
    {
      return NodeIndex == other.NodeIndex && Hash == other.Hash;
    }
  };

  // 12 bytes on the wire.
  struct HashTreeLeafData32
  {
    uint32_t NodeIndex = 0;
    uint32_t Hash = 0;
    uint32_t ElementId = 0;
    bool operator==(const HashTreeLeafData32& other) const
    {
      return NodeIndex == other.NodeIndex && Hash == other.Hash && ElementId == other.ElementId;
    }
  };

  static constexpr uint64_t NodeSize = 8;
  static constexpr uint64_t LeafSize = 12;

  // The elements in vector order; an empty vector gives the empty array.
  static ByteArrayTuple NodesToByteArray(const std::vector<HashTreeNodeData32>& nodes);
  static ByteArrayTuple LeavesToByteArray(const std::vector<HashTreeLeafData32>& leaves);
  // length / element size elements; a remainder is ignored. Never throws.
  static std::vector<HashTreeNodeData32> NodesFromByteArray(const ByteArrayTuple& bytes);
  static std::vector<HashTreeLeafData32> LeavesFromByteArray(const ByteArrayTuple& bytes);
};

} // namespace BuddyProviderCommands
} // namespace kxhelper
