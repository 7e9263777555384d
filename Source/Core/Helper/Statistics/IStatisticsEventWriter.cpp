#include "Core/Helper/Statistics/IStatisticsEventWriter.h"

namespace kxhelper
{

IStatisticsEventWriter::~IStatisticsEventWriter() = default;

} // namespace kxhelper
