#include "Core/Helper/Std/CCmdDataStreamException.h"

namespace kxhelper
{

CCmdDataStreamException::CCmdDataStreamException(const std::string& message) noexcept : CException(message) {}

} // namespace kxhelper
