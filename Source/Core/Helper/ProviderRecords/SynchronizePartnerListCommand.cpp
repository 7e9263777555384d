#include "Core/Helper/ProviderRecords/SynchronizePartnerListCommand.h"

#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/ByteArray/LittleEndian.h"

namespace kxhelper
{
namespace BuddyProviderCommands
{

ByteArrayTuple SynchronizePartnerListCommand::NodesToByteArray(const std::vector<HashTreeNodeData32>& nodes)
{
  ByteArrayTuple bytes = MakeByteArrayTuple(nodes.size() * NodeSize);
  unsigned char* p = bytes.get<1>().get();
  for (const HashTreeNodeData32& node : nodes)
  {
    LittleEndian::WriteU32(p, node.NodeIndex);
    LittleEndian::WriteU32(p + 4, node.Hash);
    p += NodeSize;
  }
  return bytes;
}

ByteArrayTuple SynchronizePartnerListCommand::LeavesToByteArray(const std::vector<HashTreeLeafData32>& leaves)
{
  ByteArrayTuple bytes = MakeByteArrayTuple(leaves.size() * LeafSize);
  unsigned char* p = bytes.get<1>().get();
  for (const HashTreeLeafData32& leaf : leaves)
  {
    LittleEndian::WriteU32(p, leaf.NodeIndex);
    LittleEndian::WriteU32(p + 4, leaf.Hash);
    LittleEndian::WriteU32(p + 8, leaf.ElementId);
    p += LeafSize;
  }
  return bytes;
}

std::vector<SynchronizePartnerListCommand::HashTreeNodeData32>
SynchronizePartnerListCommand::NodesFromByteArray(const ByteArrayTuple& bytes)
{
  const auto [data, length] = ByteArrayHelper::Detail::Bytes(bytes);
  std::vector<HashTreeNodeData32> nodes(static_cast<size_t>(length / NodeSize));
  for (size_t i = 0; i < nodes.size(); ++i)
  {
    const unsigned char* p = data + i * NodeSize;
    nodes[i].NodeIndex = LittleEndian::ReadU32(p);
    nodes[i].Hash = LittleEndian::ReadU32(p + 4);
  }
  return nodes;
}

std::vector<SynchronizePartnerListCommand::HashTreeLeafData32>
SynchronizePartnerListCommand::LeavesFromByteArray(const ByteArrayTuple& bytes)
{
  const auto [data, length] = ByteArrayHelper::Detail::Bytes(bytes);
  std::vector<HashTreeLeafData32> leaves(static_cast<size_t>(length / LeafSize));
  for (size_t i = 0; i < leaves.size(); ++i)
  {
    const unsigned char* p = data + i * LeafSize;
    leaves[i].NodeIndex = LittleEndian::ReadU32(p);
    leaves[i].Hash = LittleEndian::ReadU32(p + 4);
    leaves[i].ElementId = LittleEndian::ReadU32(p + 8);
  }
  return leaves;
}

} // namespace BuddyProviderCommands
} // namespace kxhelper
