#pragma once

#include "Core/Helper/BCommand/BCommand.h"

#include <boost/core/noncopyable.hpp>
#include <boost/date_time/posix_time/posix_time_duration.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace boost
{
namespace asio
{
class io_context;
}
namespace system
{
class error_code;
}
} // namespace boost

namespace kxasyncwrapper
{
class AsioStrand;
class IDeadlineTimer;
class IDeadlineTimerFactory;
} // namespace kxasyncwrapper

namespace kxhelper
{

// One request sent as a binary command: sends it, evaluates every acknowledgement, resends a
// failure that the derived handle finds worth retrying (at most `retries` times, after the retry
// delay), and finally calls the answer callback exactly once: with the final acknowledgement,
// with "Cancel" (routed-command error 3) when stopped while waiting for a retry, or with "Cancel"
// when destroyed before that. Always owned by a boost::shared_ptr; all its work runs on a strand
// of its own.
class RetryHandle : public boost::enable_shared_from_this<RetryHandle>, private boost::noncopyable
{
public:
  using AckHandlerFunction = std::function<void(const boost::system::error_code&, const BCommand& answer)>;
  using SendOperation =
      std::function<void(std::uint32_t destination, const BCommand& command, const AckHandlerFunction& ackHandler)>;
  // The third argument is the handle itself, or empty when the handle is being destroyed.
  using AnswerCallback = std::function<void(const boost::system::error_code&, const BCommand& answer,
                                            const boost::shared_ptr<RetryHandle>& handle)>;

  // Turns an acknowledgement handler that the transport drops without calling into the error
  // "Unknown error" (routed-command error 5), so that the handle still answers.
  class RetryHandleScopeGuard
  {
  public:
    explicit RetryHandleScopeGuard(const boost::weak_ptr<RetryHandle>& handle);
    ~RetryHandleScopeGuard();
    RetryHandleScopeGuard(const RetryHandleScopeGuard&) = delete;
    RetryHandleScopeGuard& operator=(const RetryHandleScopeGuard&) = delete;

    void Disarm();

  private:
    boost::weak_ptr<RetryHandle> m_Handle;
  };

  // A zero or negative delay resends at once. The retry timer comes from timerFactory when given
  // (tests pass a manual one), else from the io_context.
  RetryHandle(SendOperation sendOperation, std::uint32_t destination, const BCommand& command,
              AnswerCallback answerCallback, std::uint32_t retries, boost::asio::io_context& ioContext,
              const boost::posix_time::time_duration& retryDelay,
              const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory =
                  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>());
  virtual ~RetryHandle();

  // Post StartInternal / StopInternal on the strand; throw boost::bad_weak_ptr when the handle is
  // not owned by a boost::shared_ptr.
  void Start();
  void Stop();

  // The body of every acknowledgement handler (guard empty: the call made by a guard).
  static void AckHandler(const boost::system::error_code& error, const BCommand& answer,
                         const boost::weak_ptr<RetryHandle>& handle,
                         const boost::shared_ptr<RetryHandleScopeGuard>& guard);

protected:
  // Whether this failure is worth a retry.
  virtual bool ShouldRetry(const boost::system::error_code& error, const BCommand& answer) = 0;
  virtual void StartInternal();
  virtual void StopInternal();
  virtual void HandleRetry(const boost::system::error_code& error, const BCommand& answer);
  void HandleTimer(const boost::system::error_code& error);

private:
  void Transmit();
  void DeliverAnswer(const boost::system::error_code& error, const BCommand& answer);

  std::uint32_t m_Destination;
  BCommand m_Command;
  AnswerCallback m_AnswerCallback;
  std::uint32_t m_RetriesLeft;
  SendOperation m_SendOperation;
  boost::shared_ptr<kxasyncwrapper::AsioStrand> m_Strand;
  boost::posix_time::time_duration m_RetryDelay;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_RetryTimer;
  bool m_Stopped = false;
  bool m_WaitingForRetry = false;
};

} // namespace kxhelper
