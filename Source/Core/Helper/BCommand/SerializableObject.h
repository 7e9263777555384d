#pragma once

// A record kept for persistence: parameters in a binary command, stored as its serialized bytes.
// Always handled through a boost::shared_ptr.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace kxhelper
{

class SerializableObject
{
public:
  class Implementation;

  static boost::shared_ptr<SerializableObject> Create();
  // An object holding the command in the bytes, or an empty pointer unless the bytes are
  // exactly one whole command.
  static boost::shared_ptr<SerializableObject> FromByteArray(const ByteArrayTuple& bytes);

  ByteArrayTuple Serialize() const;
  // Shares the buffer.
  void AddParam(uint8_t id, const ByteArrayTuple& bytes);
  // Packed with the length-prefixed sequence encoding; an empty list adds nothing.
  void AddParamVectorOfByteArray(uint8_t id, const std::vector<ByteArrayTuple>& elements);
  // 4 little-endian bytes per value; an empty list adds nothing.
  void AddParamUIntArray(uint8_t id, const std::vector<uint32_t>& values);
  // Length 0 and no buffer when absent.
  ByteArrayTuple GetParam(uint8_t id) const;
  // Empty when absent; a malformed parameter is logged and reads as empty.
  std::vector<ByteArrayTuple> GetParamVectorOfByteArray(uint8_t id) const;
  std::vector<uint32_t> GetParamUIntArray(uint8_t id) const;

private:
  SerializableObject();

  boost::shared_ptr<Implementation> m_Implementation;
};

} // namespace kxhelper
