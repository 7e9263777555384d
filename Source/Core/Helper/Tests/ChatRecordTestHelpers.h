#pragma once

// Builders shared by the chat record tests: the records the client only reads are written here
// the way the provider writes them.

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Identifiers/ChatEndpoint.h"
#include "Core/Helper/Identifiers/Guid.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/date_time/posix_time/time_parsers.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace ChatRecordTestHelpers
{

using kxhelper::BCommand;
using kxhelper::ByteArrayTuple;
using kxhelper::ChatCommands::ChatEndpoint;
using kxhelper::ChatCommands::ChatEndpointType;

inline BCommand Record(uint8_t commandClass, uint8_t commandType)
{
  return BCommand(commandType, commandClass, nullptr);
}

inline boost::uuids::uuid Uuid(const char* text)
{
  return kxhelper::StringToGuidUtf8(text);
}

inline boost::posix_time::ptime Time(const char* isoText)
{
  return boost::posix_time::from_iso_string(isoText);
}

inline ByteArrayTuple Bytes(const std::vector<unsigned char>& bytes)
{
  return kxhelper::MakeByteArrayTuple(bytes);
}

inline ByteArrayTuple Text(const std::string& text)
{
  return kxhelper::MakeByteArrayTuple(text.data(), text.size());
}

inline std::vector<unsigned char> ToBytes(const ByteArrayTuple& tuple)
{
  const unsigned char* data = tuple.get<1>().get();
  return data ? std::vector<unsigned char>(data, data + tuple.get<0>()) : std::vector<unsigned char>();
}

inline void AddEndpoint(BCommand& command, uint8_t id, uint32_t endpointId, uint8_t type)
{
  command.AddParamUINT64(id, uint64_t(endpointId) | (uint64_t(type) << 56));
}

inline void AddTime(BCommand& command, uint8_t id, const char* isoText)
{
  command.AddParamUTF8(id, isoText);
}

// The list encoding of serialized records: per element a u32 little-endian length and the bytes.
inline ByteArrayTuple List(const std::vector<ByteArrayTuple>& elements)
{
  std::vector<unsigned char> bytes;
  for (const ByteArrayTuple& element : elements)
  {
    const uint32_t length = static_cast<uint32_t>(element.get<0>());
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<unsigned char>(length >> shift));
    const std::vector<unsigned char> elementBytes = ToBytes(element);
    bytes.insert(bytes.end(), elementBytes.begin(), elementBytes.end());
  }
  return kxhelper::MakeByteArrayTuple(bytes);
}

// The ids of the command's parameters, header parameters included.
inline std::vector<int> ParamIds(const BCommand& command)
{
  std::vector<int> ids;
  for (const auto& param : command.GetParams())
    ids.push_back(param.first);
  return ids;
}

} // namespace ChatRecordTestHelpers
