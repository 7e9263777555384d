#include "Core/Helper/Common/Statistics/IStatisticsWriter.h"

namespace kxhelper
{

IStatisticsWriter::~IStatisticsWriter() = default;

} // namespace kxhelper
