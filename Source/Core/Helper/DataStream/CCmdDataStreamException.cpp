#include "Core/Helper/DataStream/CCmdDataStreamException.h"

namespace kxhelper
{

CCmdDataStreamException::CCmdDataStreamException(const std::string& message) noexcept
  : CException(message)
{
}

} // namespace kxhelper
