#include "Core/Helper/Encryption/BuddyCipher.h"

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Random/KXAutoSeededRandomPool.h"

#include <cryptopp/aes.h>
#include <cryptopp/modes.h>

namespace kxhelper
{

namespace BuddyCipherDetail
{

constexpr uint32_t SessionKeyLength = 16;

template <typename Mode>
bool ProcessBuddyData(unsigned char* buffer, uint64_t length, const unsigned char* key)
{
  if (key == nullptr || length % CryptoPP::AES::BLOCKSIZE != 0 || (buffer == nullptr && length != 0))
    return false;
  if (length == 0)
    return true;
  const unsigned char zeroIV[CryptoPP::AES::BLOCKSIZE] = {};
  Mode cipher(key, SessionKeyLength, zeroIV);
  cipher.ProcessData(buffer, buffer, static_cast<size_t>(length));
  return true;
}

} // namespace BuddyCipherDetail

uint32_t GetBuddySessionKeyLength()
{
  return BuddyCipherDetail::SessionKeyLength;
}

boost::shared_array<unsigned char> CreateBuddySessionKey()
{
  boost::shared_array<unsigned char> key = AllocateSharedByteBuffer(BuddyCipherDetail::SessionKeyLength);
  KXAutoSeededRandomPool pool(false, 32);
  pool.GenerateBlock(key.get(), BuddyCipherDetail::SessionKeyLength);
  return key;
}

uint64_t RoundUpToAESBlock(uint64_t length)
{
  return (length + 15) & ~uint64_t(15);
}

bool EncryptBuddyData(unsigned char* buffer, uint64_t length, const unsigned char* key)
{
  return BuddyCipherDetail::ProcessBuddyData<CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption>(buffer, length, key);
}

bool DecryptBuddyData(unsigned char* buffer, uint64_t length, const unsigned char* key)
{
  return BuddyCipherDetail::ProcessBuddyData<CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption>(buffer, length, key);
}

} // namespace kxhelper
