#include "Core/Helper/MasterRequests/MasterResponse.h"

#include "Core/Helper/ByteArray/UniqueByteCopy.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/split.hpp>

#include <cstring>
#include <utility>

namespace kxhelper
{

MasterResponse::MasterResponse(int32_t errorCode, const std::wstring& text)
  : ErrorCode(errorCode)
  , Text(text)
{
}

MasterResponse::MasterResponse(const MasterResponse& other)
  : ErrorCode(other.ErrorCode)
  , Text(other.Text)
  , DataLength(other.Data ? other.DataLength : 0)
  , Data(CopyToUniqueBuffer(other.Data.get(), other.DataLength))
  , Tokens(other.Tokens)
{
}

MasterResponse& MasterResponse::operator=(const MasterResponse& other)
{
  if (this != &other)
  {
    MasterResponse copy(other);
    *this = std::move(copy);
  }
  return *this;
}

MasterResponse::MasterResponse(MasterResponse&& other) noexcept
  : ErrorCode(other.ErrorCode)
  , Text(std::move(other.Text))
  , DataLength(std::exchange(other.DataLength, 0))
  , Data(std::move(other.Data))
  , Tokens(std::move(other.Tokens))
{
}

MasterResponse& MasterResponse::operator=(MasterResponse&& other) noexcept
{
  if (this != &other)
  {
    ErrorCode = other.ErrorCode;
    Text = std::move(other.Text);
    DataLength = std::exchange(other.DataLength, 0);
    Data = std::move(other.Data);
    Tokens = std::move(other.Tokens);
  }
  return *this;
}

MasterResponse::~MasterResponse() = default;

std::wstring MasterResponse::GetToken(size_t n)
{
  if (Tokens.empty())
  {
    boost::algorithm::split(Tokens, Text, boost::algorithm::is_any_of(L"_"), boost::algorithm::token_compress_on);
    for (std::wstring& field : Tokens)
      boost::algorithm::replace_all(field, L"@-@", L"_");
  }
  if (n == 0 || n > Tokens.size())
    return std::wstring();
  return Tokens[n - 1];
}

void MasterResponse::SetData(const void* bytes, uint32_t length)
{
  Data = CopyToUniqueBuffer(static_cast<const unsigned char*>(bytes), length);
  DataLength = Data ? length : 0;
}

} // namespace kxhelper
