#pragma once

// One completion handler shared by every delivery of a fanned-out command. Each delivery gets a
// copy of the wrapper; the handler itself runs once, when the last copy has gone: with the first
// error a send reported, with success when every report was a success, and with "DadiVor" 16
// when no send reported at all (nobody sent the command).

#include "Core/Network/DadiVor/PostCompletion.h"

namespace kxdadivor
{

class SharedCompletion
{
public:
  // An empty handler gives an empty wrapper, so senders still see "no handler".
  static CompletionHandler Wrap(const CompletionHandler& handler);
};

} // namespace kxdadivor
