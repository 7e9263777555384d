#include "Core/Helper/Statistics/ProtobufUtils.h"

#include <google/protobuf/stubs/common.h>

namespace kxhelper
{

void ProtobufUtils::VerifyVersion()
{
  // The check against the headers we build with, rather than a fixed version number: the
  // runtime is the system's.
  GOOGLE_PROTOBUF_VERIFY_VERSION;
}

void ProtobufUtils::ShutdownProtobufLibrary()
{
  google::protobuf::ShutdownProtobufLibrary();
}

} // namespace kxhelper
