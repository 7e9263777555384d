#pragma once

namespace kxencrypt
{

// What a retry strategy does with one failed send: exactly one of Retry and Cancel; a second
// call throws std::logic_error, and an action destroyed untaken cancels.
class IRetryAction
{
public:
  virtual ~IRetryAction();
  virtual void Retry() = 0;
  virtual void Cancel() = 0;
};

} // namespace kxencrypt
