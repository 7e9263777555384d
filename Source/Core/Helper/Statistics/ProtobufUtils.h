#pragma once

// Start and end of the protobuf runtime for the statistics messages.

namespace kxhelper
{

class ProtobufUtils
{
public:
  // Stops the process (protobuf's own check) when the linked runtime is older than the headers
  // the messages were generated with allow. Called first thing in the core's initialisation.
  static void VerifyVersion();
  // No message may be used afterwards.
  static void ShutdownProtobufLibrary();
};

} // namespace kxhelper
