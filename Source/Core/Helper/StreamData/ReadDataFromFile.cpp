#include "Core/Helper/StreamData/ReadDataFromFile.h"

#include "Core/Helper/Std/CException.h"
#include "Core/Helper/StreamData/IStreamData.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

namespace kxhelper
{

void ReadDataFromFile(IStreamData& target, const std::wstring& path)
{
  const std::string utf8Path = kxstd::WStringToUtf8(path);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(utf8Path.c_str(), "rb"), &std::fclose);
  if (!file)
  {
    const int error = errno;
    throw kxstd::CException("ReadDataFromFile(): failed to open '" + utf8Path + "' with error " +
                            std::to_string(error));
  }

  unsigned char chunk[10000];
  uint64_t fileBytes = 0;
  for (;;)
  {
    const size_t got = std::fread(chunk, 1, sizeof(chunk), file.get());
    if (got != 0)
    {
      target.Push(chunk, got, false);
      fileBytes += got;
    }
    if (got < sizeof(chunk))
      break;
  }

  if (target.GetSize() == 0)
  {
    // A compressor that gathers whole blocks (LZ4) shows nothing before the flush although the
    // file had bytes: flush first, and call the file empty only when still nothing comes out.
    if (fileBytes == 0)
      throw kxstd::CException("ReadDataFromFile(): empty file");
    target.Push(nullptr, 0, true);
    if (target.GetSize() == 0)
      throw kxstd::CException("ReadDataFromFile(): empty file");
    return;
  }
  target.Push(nullptr, 0, true);
}

} // namespace kxhelper
