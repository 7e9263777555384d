#include "Core/Helper/Common/Statistics/IStatisticsEventWriter.h"

namespace kxhelper
{

IStatisticsEventWriter::~IStatisticsEventWriter() = default;

} // namespace kxhelper
