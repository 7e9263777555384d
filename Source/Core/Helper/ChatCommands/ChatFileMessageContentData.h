#pragma once

// The content of a file message (class 25, type 82): where the encrypted file and its thumbnail
// are stored, the file name and the key the file is encrypted with. Written only, by the content
// serializer of the chat message model. The content travels encrypted with the room key.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ChatCommands/ChatFileMetadata.h"

#include <boost/optional/optional.hpp>

#include <cstdint>
#include <string>

namespace kxhelper
{
namespace ChatCommands
{

class ChatFileMessageContentData
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 82;

  // Param 2 only when there is a thumbnail.
  static ByteArrayTuple Serialize(const ChatFileMessageContentData& record);

  ChatFileMetadata FileMetadata;
  boost::optional<ChatFileMetadata> ThumbnailMetadata;
  std::string FileName;
  ByteArrayTuple FileKey;
  // Before encryption.
  uint64_t FileSize = 0;
};

} // namespace ChatCommands
} // namespace kxhelper
