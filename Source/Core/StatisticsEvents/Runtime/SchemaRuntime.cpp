#include "Core/StatisticsEvents/Runtime/SchemaRuntime.h"

#include <google/protobuf/stubs/common.h>

namespace statisticsevents
{

void SchemaRuntime::VerifyVersion()
{
  GOOGLE_PROTOBUF_VERIFY_VERSION;
}

int SchemaRuntime::HeaderVersion()
{
  return GOOGLE_PROTOBUF_VERSION;
}

} // namespace statisticsevents
