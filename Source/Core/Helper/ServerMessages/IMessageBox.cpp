#include "Core/Helper/ServerMessages/IMessageBox.h"

namespace kxshared
{

IMessageBox::~IMessageBox() = default;

} // namespace kxshared
