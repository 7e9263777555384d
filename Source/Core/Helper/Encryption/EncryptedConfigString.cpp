#include "Core/Helper/Encryption/EncryptedConfigString.h"

#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/Encoding/Base64.h"
#include "Core/Helper/Encryption/CEncryption.h"

namespace kxhelper
{

std::wstring DecodeEncryptedConfigString(const std::wstring& base64Text)
{
  const std::string encrypted = Base64Decode(base64Text);
  const ByteArrayTuple decrypted =
      CEncryption::DecryptWithStorageKey(reinterpret_cast<const unsigned char*>(encrypted.data()), encrypted.size());
  std::wstring text = ByteArrayHelper::ToWString(decrypted, false);
  const size_t end = text.find_last_not_of(L'\0');
  text.erase(end == std::wstring::npos ? 0 : end + 1);
  return text;
}

} // namespace kxhelper
