#pragma once

// One stored blob of a file message, the file itself or its thumbnail (class 25, type 81).
// Written only, inside ChatFileMessageContentData.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <string>

namespace kxhelper
{
namespace ChatCommands
{

class ChatFileMetadata
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 81;

  ChatFileMetadata();
  ChatFileMetadata(const boost::uuids::uuid& blobId, const std::string& blobStorageName,
                   const ByteArrayTuple& encryptedDataHash, uint64_t encryptedDataSize);

  static ByteArrayTuple Serialize(const ChatFileMetadata& record);

  // The file id or the thumbnail id.
  boost::uuids::uuid BlobId;
  std::string BlobStorageName;
  ByteArrayTuple EncryptedDataHash;
  uint64_t EncryptedDataSize = 0;
};

} // namespace ChatCommands
} // namespace kxhelper
