#include "Core/Helper/ByteArray/SecureWipe.h"

#include <cryptopp/misc.h>

#include <cstring>
#include <new>

namespace kxhelper
{

void SecureWipe(void* data, size_t length) noexcept
{
  if (data != nullptr && length != 0)
    CryptoPP::SecureWipeBuffer(static_cast<CryptoPP::byte*>(data), length);
}

void SecureWipe(std::string& text) noexcept
{
  SecureWipe(text.data(), text.size());
}

void SecureWipe(std::wstring& text) noexcept
{
  SecureWipe(text.data(), text.size() * sizeof(wchar_t));
}

void SecureWipe(const ByteArrayTuple& bytes) noexcept
{
  if (bytes.get<1>())
    SecureWipe(bytes.get<1>().get(), static_cast<size_t>(bytes.get<0>()));
}

void WipingByteDeleter::operator()(unsigned char* bytes) const noexcept
{
  SecureWipe(bytes, static_cast<size_t>(length));
  delete[] bytes;
}

boost::shared_array<unsigned char> AllocateWipingSharedByteBuffer(uint64_t length)
{
  if (length == 0)
    return boost::shared_array<unsigned char>();
  if (length > SIZE_MAX)
    throw std::bad_alloc();
  // Should the control block fail to allocate, shared_array hands the bytes to the deleter.
  return boost::shared_array<unsigned char>(new unsigned char[static_cast<size_t>(length)], WipingByteDeleter{length});
}

ByteArrayTuple MakeWipingByteArrayTuple(uint64_t length)
{
  return ByteArrayTuple(length, AllocateWipingSharedByteBuffer(length));
}

ByteArrayTuple MakeWipingByteArrayTuple(const void* source, uint64_t length)
{
  ByteArrayTuple copy = MakeWipingByteArrayTuple(length);
  if (length != 0)
    std::memcpy(copy.get<1>().get(), source, static_cast<size_t>(length));
  return copy;
}

uint64_t WipingBufferLength(const boost::shared_array<unsigned char>& buffer) noexcept
{
  const WipingByteDeleter* deleter = boost::get_deleter<WipingByteDeleter>(buffer);
  return deleter ? deleter->length : 0;
}

} // namespace kxhelper
