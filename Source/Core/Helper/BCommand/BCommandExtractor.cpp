#include "Core/Helper/BCommand/BCommandExtractor.h"

#include "Core/Helper/Logging/LogFormat.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/date_time/posix_time/time_parsers.hpp>
#include <boost/format.hpp>
#include <boost/uuid/uuid.hpp>

#include <exception>

namespace kxhelper
{

bool BCommandExtractor::IsClass(uint8_t commandClass) const
{
  return m_Command->GetCommandClass() == commandClass;
}

bool BCommandExtractor::IsType(uint8_t commandType) const
{
  return m_Command->GetCommandType() == commandType;
}

bool BCommandExtractor::TryGetParam(uint8_t id, ByteArrayTuple& value) const
{
  const ByteArrayTuple param = m_Command->GetParam(id);
  if (param.get<0>() == 0)
    return false;
  value = param;
  return true;
}

bool BCommandExtractor::TryGetParamByte(uint8_t id, uint8_t& value) const
{
  const auto param = m_Command->GetParamByte(id);
  if (param.first != 1)
    return false;
  value = param.second;
  return true;
}

bool BCommandExtractor::TryGetParamBool(uint8_t id, bool& value) const
{
  const auto param = m_Command->GetParamBool(id);
  if (param.first != 1)
    return false;
  value = param.second;
  return true;
}

bool BCommandExtractor::TryGetParamInt(uint8_t id, int32_t& value) const
{
  const auto param = m_Command->GetParamInt(id);
  if (param.first != 4)
    return false;
  value = param.second;
  return true;
}

bool BCommandExtractor::TryGetParamUInt(uint8_t id, uint32_t& value) const
{
  const auto param = m_Command->GetParamUInt(id);
  if (param.first != 4)
    return false;
  value = param.second;
  return true;
}

bool BCommandExtractor::TryGetParamUINT64(uint8_t id, uint64_t& value) const
{
  const auto param = m_Command->GetParamUINT64(id);
  if (param.first != 8)
    return false;
  value = param.second;
  return true;
}

bool BCommandExtractor::TryGetParamGuid(uint8_t id, boost::uuids::uuid& value) const
{
  const auto param = m_Command->GetParamGuid(id);
  if (param.first != 16)
    return false;
  value = param.second;
  return true;
}

bool BCommandExtractor::TryGetParamString(uint8_t id, std::wstring& value) const
{
  auto param = m_Command->GetParamString(id);
  if (param.second.empty())
    return false;
  value = std::move(param.second);
  return true;
}

bool BCommandExtractor::TryGetParamUTF8(uint8_t id, std::string& value) const
{
  auto param = m_Command->GetParamUTF8(id);
  if (param.second.empty())
    return false;
  value = std::move(param.second);
  return true;
}

bool BCommandExtractor::TryGetParamPTime(uint8_t id, boost::posix_time::ptime& value) const
{
  std::string text;
  if (!TryGetParamUTF8(id, text))
    return false;
  try
  {
    value = boost::posix_time::from_iso_string(text);
    return true;
  }
  catch (const std::exception& e)
  {
    if (GetLogLevel() <= 300)
      LogExceptionFormat(boost::wformat(L"BCommandExtractor::TryGetParamPTime: from_iso_string failed with command: "
                                        L"Class(%1%), Type(%2%), ParamID(%3%)") %
                             static_cast<unsigned int>(m_Command->GetCommandClass()) %
                             static_cast<unsigned int>(m_Command->GetCommandType()) % static_cast<unsigned int>(id),
                         e);
    return false;
  }
}

} // namespace kxhelper
