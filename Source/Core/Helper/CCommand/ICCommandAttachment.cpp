#include "Core/Helper/CCommand/ICCommandAttachment.h"

namespace kxhelper
{

ICCommandAttachment::~ICCommandAttachment() = default;

} // namespace kxhelper
