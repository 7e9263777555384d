#include "Core/Helper/Identifiers/Guid.h"

#include <boost/uuid/entropy_error.hpp>
#include <boost/uuid/string_generator.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace kxhelper
{

namespace GuidDetail
{

int OpenRandomDevice()
{
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw boost::uuids::entropy_error(errno, "open /dev/urandom");
  return fd;
}

void CloseRandomDevice(int fd)
{
  if (fd >= 0)
    ::close(fd);
}

struct DeviceHandle
{
  int fd = -1;
  ~DeviceHandle() { CloseRandomDevice(fd); }
};

// The handle of NewGuidFast. Reopened every million ids; closed when the thread ends.
struct ThreadDevice
{
  int fd = -1;
  uint32_t calls = 0;
  ~ThreadDevice() { CloseRandomDevice(fd); }
};

thread_local ThreadDevice t_ThreadDevice;

boost::uuids::uuid ReadVersion4(int fd)
{
  boost::uuids::uuid guid;
  unsigned char* out = guid.data;
  size_t left = sizeof(guid.data);
  while (left > 0)
  {
    const ssize_t got = ::read(fd, out, left);
    if (got < 0)
    {
      if (errno == EINTR)
        continue;
      throw boost::uuids::entropy_error(errno, "read");
    }
    // The random device never ends; an end here means something else was opened.
    if (got == 0)
      throw boost::uuids::entropy_error(EIO, "read");
    out += got;
    left -= static_cast<size_t>(got);
  }
  guid.data[6] = static_cast<unsigned char>((guid.data[6] & 0x0F) | 0x40);
  guid.data[8] = static_cast<unsigned char>((guid.data[8] & 0x3F) | 0x80);
  return guid;
}

template <typename Char>
std::basic_string<Char> Format(const boost::uuids::uuid& guid, int format, bool upper)
{
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  const bool dashes = format != GuidFormatDigits;
  std::basic_string<Char> text;
  text.reserve(38);
  if (format == GuidFormatBraced)
    text.push_back(Char('{'));
  for (size_t i = 0; i < 16; ++i)
  {
    if (dashes && (i == 4 || i == 6 || i == 8 || i == 10))
      text.push_back(Char('-'));
    text.push_back(Char(digits[guid.data[i] >> 4]));
    text.push_back(Char(digits[guid.data[i] & 0x0F]));
  }
  if (format == GuidFormatBraced)
    text.push_back(Char('}'));
  return text;
}

template <typename Text>
boost::uuids::uuid Parse(const Text& text)
{
  if (text.empty())
    return boost::uuids::uuid{};
  try
  {
    return boost::uuids::string_generator()(text.begin(), text.end());
  }
  catch (const std::runtime_error&)
  {
    // The generator's "invalid uuid string".
    return boost::uuids::uuid{};
  }
}

} // namespace GuidDetail

boost::uuids::uuid NewGuid()
{
  GuidDetail::DeviceHandle device;
  device.fd = GuidDetail::OpenRandomDevice();
  return GuidDetail::ReadVersion4(device.fd);
}

boost::uuids::uuid NewGuidFast()
{
  GuidDetail::ThreadDevice& device = GuidDetail::t_ThreadDevice;
  if (device.fd < 0)
    device.fd = GuidDetail::OpenRandomDevice();
  if (++device.calls == 1000001)
  {
    device.calls = 0;
    const int fresh = GuidDetail::OpenRandomDevice();
    GuidDetail::CloseRandomDevice(device.fd);
    device.fd = fresh;
  }
  return GuidDetail::ReadVersion4(device.fd);
}

std::wstring GuidToString(const boost::uuids::uuid& guid, int format)
{
  return GuidDetail::Format<wchar_t>(guid, format, false);
}

std::string GuidToStringUtf8(const boost::uuids::uuid& guid, int format)
{
  return GuidDetail::Format<char>(guid, format, false);
}

std::wstring NewGuidString(int format)
{
  return GuidToString(NewGuid(), format);
}

std::string NewGuidStringUtf8(int format)
{
  return GuidToStringUtf8(NewGuid(), format);
}

boost::uuids::uuid StringToGuid(const std::wstring& text)
{
  return GuidDetail::Parse(text);
}

boost::uuids::uuid StringToGuidUtf8(const std::string& text)
{
  return GuidDetail::Parse(text);
}

std::wstring NewBracedGuidString()
{
  return GuidDetail::Format<wchar_t>(NewGuid(), GuidFormatBraced, true);
}

} // namespace kxhelper
