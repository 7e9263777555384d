#include "Core/Helper/MasterMessage/IMessageBox.h"

namespace kxshared
{

IMessageBox::~IMessageBox() = default;

} // namespace kxshared
