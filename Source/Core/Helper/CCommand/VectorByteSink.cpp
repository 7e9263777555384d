#include "Core/Helper/CCommand/VectorByteSink.h"

namespace kxhelper
{

void VectorByteSink::Append(const unsigned char* bytes, size_t count)
{
  if (count != 0)
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + count);
}

void VectorByteSink::Reserve(size_t count)
{
  m_Bytes.reserve(m_Bytes.size() + count);
}

} // namespace kxhelper
