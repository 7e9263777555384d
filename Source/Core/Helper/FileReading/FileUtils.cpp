#include "Core/Helper/FileReading/FileUtils.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <filesystem>

#include <fstream>

namespace FileUtils
{

bool ReadFileToString(const std::string& path, std::string& out)
{
  const std::wstring widePath = kxstd::Utf8ToWString(path);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status))
  {
    kxhelper::LogF(100, L"FileUtils::ReadFileToString(): File %1% does not exist.", widePath);
    return false;
  }

  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size == 0)
  {
    kxhelper::LogF(300, L"FileUtils::ReadFileToString(): Could not read size of file %1%", widePath);
    return false;
  }

  out.assign(static_cast<size_t>(size), '\0');
  std::ifstream stream(path, std::ios::in | std::ios::binary);
  if (stream.good() && stream.is_open())
  {
    stream.seekg(0, std::ios::beg);
    stream.read(&out[0], static_cast<std::streamsize>(size));
    // A file that shrank since its size was taken would leave zeros in out that are not the
    // file's bytes: that is a failed read, not a success.
    if (static_cast<uintmax_t>(stream.gcount()) == size)
      return true;
  }

  kxhelper::LogF(300, L"FileUtils::ReadFileToString(): Error reading file %1%, size is %2%.", widePath, size);
  return false;
}

} // namespace FileUtils
