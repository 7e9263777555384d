#include "Core/Helper/ChatCommands/ChatFileMetadata.h"

#include "Core/Helper/Records/RecordConvention.h"

#include <boost/uuid/nil_generator.hpp>

namespace kxhelper
{
namespace ChatCommands
{

ChatFileMetadata::ChatFileMetadata()
  : BlobId(boost::uuids::nil_uuid())
{
}

ChatFileMetadata::ChatFileMetadata(const boost::uuids::uuid& blobId, const std::string& blobStorageName,
                                   const ByteArrayTuple& encryptedDataHash, uint64_t encryptedDataSize)
  : BlobId(blobId)
  , BlobStorageName(blobStorageName)
  , EncryptedDataHash(encryptedDataHash)
  , EncryptedDataSize(encryptedDataSize)
{
}

ByteArrayTuple ChatFileMetadata::Serialize(const ChatFileMetadata& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  command.AddParamGuid(1, record.BlobId);
  command.AddParamUTF8(2, record.BlobStorageName);
  command.AddParamByteArray(3, record.EncryptedDataHash);
  command.AddParamUINT64(4, record.EncryptedDataSize);
  return command.Serialize();
}

} // namespace ChatCommands
} // namespace kxhelper
