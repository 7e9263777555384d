#pragma once

// A read-only view on a binary command for handlers that test class and type and pull typed
// parameters in a try-and-report style: each getter returns whether the parameter was there
// with the expected size and writes its out-argument only then. It holds a pointer to the
// command and must not outlive it.

#include "Core/Helper/BCommand/BCommand.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace boost
{
namespace posix_time
{
class ptime;
}
namespace uuids
{
struct uuid;
}
} // namespace boost

namespace kxhelper
{

class BCommandExtractor
{
public:
  explicit BCommandExtractor(const BCommand& command)
    : m_Command(&command)
  {
  }
  // A temporary would be gone before the first read.
  explicit BCommandExtractor(const BCommand&& command) = delete;

  // A command without parameter 254 has class 0.
  bool IsClass(uint8_t commandClass) const;
  bool IsType(uint8_t commandType) const;
  bool IsCommandClass(uint8_t commandClass) const { return IsClass(commandClass); }
  bool IsCommandType(uint8_t commandType) const { return IsType(commandType); }

  // True for a parameter of at least one byte; shares its buffer.
  bool TryGetParam(uint8_t id, ByteArrayTuple& value) const;
  bool TryGetParamByteArray(uint8_t id, ByteArrayTuple& value) const { return TryGetParam(id, value); }
  bool TryGetParamByte(uint8_t id, uint8_t& value) const;
  bool TryGetParamBool(uint8_t id, bool& value) const;
  bool TryGetParamInt(uint8_t id, int32_t& value) const;
  bool TryGetParamUInt(uint8_t id, uint32_t& value) const;
  bool TryGetParamUINT64(uint8_t id, uint64_t& value) const;
  bool TryGetParamGuid(uint8_t id, boost::uuids::uuid& value) const;
  // An empty or unterminated text counts as absent.
  bool TryGetParamString(uint8_t id, std::wstring& value) const;
  bool TryGetParamUTF8(uint8_t id, std::string& value) const;
  // A UTF-8 time in the ISO basic form (20240131T235959); text that does not parse is logged.
  // Callers include boost/date_time/posix_time/ptime.hpp.
  bool TryGetParamPTime(uint8_t id, boost::posix_time::ptime& value) const;

  // Decodes a vector parameter with the element reader (const ByteArrayTuple& -> element),
  // keeping every element it returns. False, with the out vector unchanged, when no byte was
  // consumed (absent or empty parameter). Throws kxstd::CException on malformed bytes.
  template <typename Reader, typename Element>
  bool TryGetParamVector(uint8_t id, Reader reader, std::vector<Element>& values) const
  {
    auto decoded = m_Command->GetParamVector(id, reader);
    if (decoded.first == 0)
      return false;
    values.assign(std::make_move_iterator(decoded.second.begin()), std::make_move_iterator(decoded.second.end()));
    return true;
  }

private:
  const BCommand* m_Command;
};

} // namespace kxhelper
