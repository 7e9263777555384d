#include "Core/Helper/Statistics/IStatisticsWriter.h"

namespace kxhelper
{

IStatisticsWriter::~IStatisticsWriter() = default;

} // namespace kxhelper
