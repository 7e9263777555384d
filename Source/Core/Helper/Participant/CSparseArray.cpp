#include "Core/Helper/Participant/CSparseArray.h"

namespace kxhelper
{
namespace Impl
{

template class CSparseArray<ParticipantPermission, PermissionAlterationValue>;

} // namespace Impl
} // namespace kxhelper
