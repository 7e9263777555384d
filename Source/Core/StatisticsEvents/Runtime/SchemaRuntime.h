#pragma once

namespace statisticsevents
{

// The protobuf runtime the generated schema classes run on.
class SchemaRuntime
{
public:
  // Checks that the linked protobuf library suits the headers the schema was generated against
  // (GOOGLE_PROTOBUF_VERIFY_VERSION); protobuf aborts the process with its own message when not.
  // A program calls it once before it sets up its statistics.
  static void VerifyVersion();

  // The protobuf version of the headers, as protobuf numbers it (3.21.12 is 3021012).
  static int HeaderVersion();
};

} // namespace statisticsevents
