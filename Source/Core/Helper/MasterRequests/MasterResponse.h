#pragma once

// The answer to an older master request: a result word or fields separated by "_" (an underscore
// inside a field is written "@-@"), plus an optional block of raw bytes. The text comes from the
// master server, so GetToken accepts any text. A value, used by one thread at a time: GetToken
// fills the token cache on its first call, and later changes to Text are not seen by it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kxhelper
{

class MasterResponse
{
public:
  // ErrorCode values.
  static constexpr int32_t Answered = 0;
  static constexpr int32_t ErrorResponse = 100;

  MasterResponse() = default;
  MasterResponse(int32_t errorCode, const std::wstring& text);
  // Copies duplicate the bytes; moves take them over and leave the source without bytes.
  MasterResponse(const MasterResponse& other);
  MasterResponse& operator=(const MasterResponse& other);
  MasterResponse(MasterResponse&& other) noexcept;
  MasterResponse& operator=(MasterResponse&& other) noexcept;
  ~MasterResponse();

  // Field n (1-based) of Text; empty when there is no such field (n = 0 included). Runs of "_"
  // count as one separator.
  std::wstring GetToken(size_t n);

  // A copy of the bytes; none for length 0 or null bytes.
  void SetData(const void* bytes, uint32_t length);

  // 0: the master answered; 100: the master sent an error response; other values: the exchange
  // failed with that code.
  int32_t ErrorCode = Answered;
  std::wstring Text;
  uint32_t DataLength = 0;
  std::unique_ptr<unsigned char[]> Data;
  std::vector<std::wstring> Tokens;
};

} // namespace kxhelper
