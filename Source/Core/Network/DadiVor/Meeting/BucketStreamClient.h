#pragma once

// The client's bucket stream: every subscriber gets the one shared prioritized command.

#include "Core/Network/DadiVor/Meeting/BucketStream.h"

namespace kxdadivor
{

class BucketStreamClient : public BucketStream
{
public:
  using BucketStream::BucketStream;

  void HandleIncomingCommand(const kxhelper::CCommand& command, const CompletionHandler& handler,
                             const CompletionHandler& ackHandler) override;
};

} // namespace kxdadivor
