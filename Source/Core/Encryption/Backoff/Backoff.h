#pragma once

#include "Core/Encryption/Backoff/BackoffStrategy.h"
#include "Core/Encryption/Backoff/IBackoff.h"
#include "Core/Helper/Std/nn.h"

#include <boost/shared_ptr.hpp>

#include <functional>
#include <memory>

namespace kxasyncwrapper
{
class IDeadlineTimer;
}

namespace kxencrypt
{
namespace Backoff
{

// The back-off object: the first attempt may run at once; before each further attempt it waits
// for strategy(number of attempts completed so far), counted from the previous completion.
// Do, Cancel and the timer completions may run on different threads.
class Backoff : public IBackoff
{
public:
  // One timer per attempt; the timer's I/O service runs the handlers.
  using TimerFactory = std::function<kxstd::nn<std::unique_ptr<kxasyncwrapper::IDeadlineTimer>>()>;

  // The strategy must be set. The factory and the strategy run under the back-off's lock and
  // must not call back into it.
  Backoff(TimerFactory timerFactory, TimeStrategy strategy);
  // Cancels; a handler still waiting is called later with BackoffError::Canceled.
  ~Backoff() override;
  Backoff(const Backoff&) = delete;
  Backoff& operator=(const Backoff&) = delete;

  void Do(Handler handler) override;
  void Cancel() override;

private:
  class Implementation;
  boost::shared_ptr<Implementation> m_Implementation;
};

} // namespace Backoff
} // namespace kxencrypt
