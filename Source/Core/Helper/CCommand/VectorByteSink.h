#pragma once

#include "Core/Helper/CCommand/IByteSink.h"

#include <vector>

namespace kxhelper
{

// A byte sink that appends to a caller's vector.
class VectorByteSink : public IByteSink
{
public:
  explicit VectorByteSink(std::vector<unsigned char>& bytes)
    : m_Bytes(bytes)
  {
  }

  void Append(const unsigned char* bytes, size_t count) override;
  void Reserve(size_t count) override;

private:
  std::vector<unsigned char>& m_Bytes;
};

} // namespace kxhelper
