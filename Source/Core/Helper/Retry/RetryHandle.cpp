#include "Core/Helper/Retry/RetryHandle.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/AsioStrand.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/RoutedCommand/ErrorCategory.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

namespace kxhelper
{

RetryHandle::RetryHandleScopeGuard::RetryHandleScopeGuard(const boost::weak_ptr<RetryHandle>& handle)
  : m_Handle(handle)
{
}

RetryHandle::RetryHandleScopeGuard::~RetryHandleScopeGuard()
{
  const boost::shared_ptr<RetryHandle> handle = m_Handle.lock();
  if (!handle)
    return;
  // Runs on whichever thread drops the last copy of the handler: move the evaluation onto the
  // handle's strand, where all its other work runs.
  const boost::weak_ptr<RetryHandle> weakHandle = m_Handle;
  handle->m_Strand->Dispatch([weakHandle]() {
    AckHandler(kxrcmd::MakeRCommandErrorCode(kxrcmd::RCommandUnknownError), BCommand(), weakHandle,
               boost::shared_ptr<RetryHandleScopeGuard>());
  });
}

void RetryHandle::RetryHandleScopeGuard::Disarm()
{
  m_Handle.reset();
}

RetryHandle::RetryHandle(SendOperation sendOperation, std::uint32_t destination, const BCommand& command,
                         AnswerCallback answerCallback, std::uint32_t retries, boost::asio::io_context& ioContext,
                         const boost::posix_time::time_duration& retryDelay,
                         const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory)
  : m_Destination(destination)
  , m_Command(command)
  , m_AnswerCallback(std::move(answerCallback))
  , m_RetriesLeft(retries)
  , m_SendOperation(std::move(sendOperation))
  , m_Strand(boost::make_shared<kxasyncwrapper::AsioStrand>(ioContext))
  , m_RetryDelay(retryDelay)
  , m_RetryTimer(timerFactory ? timerFactory->CreateTimer()
                              : kxasyncwrapper::AsioDeadlineTimerFactory(ioContext).CreateTimer())
{
}

RetryHandle::~RetryHandle()
{
  AnswerCallback answerCallback;
  answerCallback.swap(m_AnswerCallback);
  if (answerCallback)
    answerCallback(kxrcmd::MakeRCommandErrorCode(kxrcmd::RCommandCancel), BCommand(), boost::shared_ptr<RetryHandle>());
}

void RetryHandle::Start()
{
  const boost::shared_ptr<RetryHandle> self = shared_from_this();
  m_Strand->Post([self]() { self->StartInternal(); });
}

void RetryHandle::Stop()
{
  const boost::shared_ptr<RetryHandle> self = shared_from_this();
  m_Strand->Post([self]() { self->StopInternal(); });
}

void RetryHandle::StartInternal()
{
  Transmit();
}

void RetryHandle::StopInternal()
{
  m_Stopped = true;
  boost::system::error_code ignored;
  m_RetryTimer->CancelNoThrow(ignored);
  // A request waiting for its retry has no transmission outstanding that could still answer it,
  // and its retry logic may keep it for long: answer now.
  if (m_WaitingForRetry)
  {
    m_WaitingForRetry = false;
    DeliverAnswer(kxrcmd::MakeRCommandErrorCode(kxrcmd::RCommandCancel), BCommand());
  }
}

void RetryHandle::Transmit()
{
  const boost::weak_ptr<RetryHandle> weakSelf = shared_from_this();
  const auto guard = boost::make_shared<RetryHandleScopeGuard>(weakSelf);
  const boost::shared_ptr<kxasyncwrapper::AsioStrand> strand = m_Strand;
  const AckHandlerFunction ackHandler = [strand, weakSelf, guard](const boost::system::error_code& error,
                                                                  const BCommand& answer) {
    strand->Dispatch([weakSelf, guard, error, answer]() { AckHandler(error, answer, weakSelf, guard); });
  };
  m_SendOperation(m_Destination, m_Command, ackHandler);
}

void RetryHandle::AckHandler(const boost::system::error_code& error, const BCommand& answer,
                             const boost::weak_ptr<RetryHandle>& handle,
                             const boost::shared_ptr<RetryHandleScopeGuard>& guard)
{
  if (guard)
    guard->Disarm();
  else if (GetLogLevel() <= 400)
    Log(L"RetryHandle::AckHandler: got fired by Scopeguard, this should never happen! You got saved by the safety net",
        400);
  if (const boost::shared_ptr<RetryHandle> self = handle.lock())
    self->HandleRetry(error, answer);
}

void RetryHandle::HandleRetry(const boost::system::error_code& error, const BCommand& answer)
{
  if (error)
  {
    if (m_RetriesLeft != 0 && ShouldRetry(error, answer) && !m_Stopped)
    {
      if (m_RetryDelay <= boost::posix_time::time_duration())
      {
        LogF(
            100,
            L"RetryHandle::HandleRetry(): Trying resend to %1% failed with error %2%, retrying (%3% retries remaining) "
            L"BCmd: %4%",
            m_Destination, error, m_RetriesLeft, m_Command.ToString());
        --m_RetriesLeft;
        Transmit();
        return;
      }
      LogF(100,
           L"RetryHandle::HandleRetry(): Trying resend to %1% failed with error %2%, waiting %3% (%4% retries "
           L"remaining) BCmd: %5%",
           m_Destination, error, boost::posix_time::to_simple_wstring(m_RetryDelay), m_RetriesLeft,
           m_Command.ToString());
      m_RetryTimer->ExpiresFromNow(m_RetryDelay);
      m_WaitingForRetry = true;
      const boost::shared_ptr<RetryHandle> self = shared_from_this();
      m_RetryTimer->AsyncWait([self](const boost::system::error_code& timerError) {
        self->m_Strand->Dispatch([self, timerError]() { self->HandleTimer(timerError); });
      });
      return;
    }
    LogF(100,
         L"RetryHandle::HandleRetry(): Trying resend to %1% failed with error %2%, not retrying (%3% retries would "
         L"remain) BCmd: %4%",
         m_Destination, error, m_RetriesLeft, m_Command.ToString());
  }
  DeliverAnswer(error, answer);
}

void RetryHandle::HandleTimer(const boost::system::error_code& error)
{
  if (error || m_Stopped)
    return;
  m_WaitingForRetry = false;
  LogF(100, L"RetryHandle::HandleTimer(): Resending to %1%, Bcmd: %2%, (%3% retries remaining)", m_Destination,
       m_Command.ToString(), m_RetriesLeft);
  --m_RetriesLeft;
  Transmit();
}

void RetryHandle::DeliverAnswer(const boost::system::error_code& error, const BCommand& answer)
{
  AnswerCallback answerCallback;
  answerCallback.swap(m_AnswerCallback);
  if (answerCallback)
    answerCallback(error, answer, shared_from_this());
}

} // namespace kxhelper
