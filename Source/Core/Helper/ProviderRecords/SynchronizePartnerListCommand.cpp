#include "Core/Helper/ProviderRecords/SynchronizePartnerListCommand.h"

#include "Core/Helper/ByteArray/ByteArrayHelper.h"

namespace kxhelper
{
namespace BuddyProviderCommands
{

namespace SynchronizePartnerListCommandDetail
{
void WriteUInt32LE(unsigned char* p, uint32_t value)
{
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
  p[2] = static_cast<unsigned char>(value >> 16);
  p[3] = static_cast<unsigned char>(value >> 24);
}
} // namespace SynchronizePartnerListCommandDetail

ByteArrayTuple SynchronizePartnerListCommand::NodesToByteArray(const std::vector<HashTreeNodeData32>& nodes)
{
  using SynchronizePartnerListCommandDetail::WriteUInt32LE;
  ByteArrayTuple bytes = MakeByteArrayTuple(nodes.size() * NodeSize);
  unsigned char* p = bytes.get<1>().get();
  for (const HashTreeNodeData32& node : nodes)
  {
    WriteUInt32LE(p, node.NodeIndex);
    WriteUInt32LE(p + 4, node.Hash);
    p += NodeSize;
  }
  return bytes;
}

ByteArrayTuple SynchronizePartnerListCommand::LeavesToByteArray(const std::vector<HashTreeLeafData32>& leaves)
{
  using SynchronizePartnerListCommandDetail::WriteUInt32LE;
  ByteArrayTuple bytes = MakeByteArrayTuple(leaves.size() * LeafSize);
  unsigned char* p = bytes.get<1>().get();
  for (const HashTreeLeafData32& leaf : leaves)
  {
    WriteUInt32LE(p, leaf.NodeIndex);
    WriteUInt32LE(p + 4, leaf.Hash);
    WriteUInt32LE(p + 8, leaf.ElementId);
    p += LeafSize;
  }
  return bytes;
}

std::vector<SynchronizePartnerListCommand::HashTreeNodeData32>
SynchronizePartnerListCommand::NodesFromByteArray(const ByteArrayTuple& bytes)
{
  using ByteArrayHelper::Detail::ReadUInt32LE;
  const auto [data, length] = ByteArrayHelper::Detail::Bytes(bytes);
  std::vector<HashTreeNodeData32> nodes(static_cast<size_t>(length / NodeSize));
  for (size_t i = 0; i < nodes.size(); ++i)
  {
    const unsigned char* p = data + i * NodeSize;
    nodes[i].NodeIndex = ReadUInt32LE(p);
    nodes[i].Hash = ReadUInt32LE(p + 4);
  }
  return nodes;
}

std::vector<SynchronizePartnerListCommand::HashTreeLeafData32>
SynchronizePartnerListCommand::LeavesFromByteArray(const ByteArrayTuple& bytes)
{
  using ByteArrayHelper::Detail::ReadUInt32LE;
  const auto [data, length] = ByteArrayHelper::Detail::Bytes(bytes);
  std::vector<HashTreeLeafData32> leaves(static_cast<size_t>(length / LeafSize));
  for (size_t i = 0; i < leaves.size(); ++i)
  {
    const unsigned char* p = data + i * LeafSize;
    leaves[i].NodeIndex = ReadUInt32LE(p);
    leaves[i].Hash = ReadUInt32LE(p + 4);
    leaves[i].ElementId = ReadUInt32LE(p + 8);
  }
  return leaves;
}

} // namespace BuddyProviderCommands
} // namespace kxhelper
