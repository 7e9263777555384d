#include "Core/Helper/Thread/CThread.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Thread/ThreadIdentity.h"

#include <boost/system/system_error.hpp>
#include <boost/thread/thread.hpp>

#include <pthread.h>

#include <cerrno>

namespace kxhelper
{

namespace CThreadDetail
{
// The run step of every wrapped thread: an interruption is an orderly end.
void RunBody(const std::function<void()>& body)
{
  try
  {
    body();
  }
  catch (const boost::thread_interrupted&)
  {
    LogF(100, L"%1% - thread terminated by interruption", L"operator()");
  }
}
} // namespace CThreadDetail

CThread::CThread(std::function<void()> body)
  : m_Body(std::move(body))
  , m_Thread(new boost::thread())
{
}

CThread::~CThread()
{
  weakJoin(true);
  if (m_Thread->joinable())
  {
    try
    {
      m_Thread->detach();
    }
    catch (...)
    {
    }
  }
}

void CThread::Start()
{
  if (m_Thread->joinable())
    throw kxstd::CException("CThread::Start: the previous thread was neither joined nor detached");
  std::function<void()> body = m_Body;
  boost::thread thread([body]() { CThreadDetail::RunBody(body); });
  *m_Thread = std::move(thread);
}

bool CThread::weakJoin(bool detachOnDeadlock)
{
  try
  {
    if (m_Thread->joinable() && pthread_equal(m_Thread->native_handle(), pthread_self()))
    {
      try
      {
        const std::wstring identity = ThreadIdentityText(*m_Thread);
        m_Thread->detach();
        LogF(100, L"%1% - thread %2% has succesfully detached itself", L"weakJoin", identity);
        return true;
      }
      catch (const boost::system::system_error& error)
      {
        return error.code().value() == EINVAL;
      }
    }
    if (!m_Thread->joinable())
      return false;
    try
    {
      m_Thread->join();
      return true;
    }
    catch (const boost::system::system_error& error)
    {
      if (error.code().value() == EINVAL)
        return true;
      if (error.code().value() == EDEADLK && detachOnDeadlock)
      {
        try
        {
          m_Thread->detach();
        }
        catch (const boost::system::system_error&)
        {
          LogF(300, L"%1% - thread has been already %2% detached", L"weakJoin", ThreadIdentityText(*m_Thread));
        }
      }
      return false;
    }
    catch (const boost::thread_interrupted&)
    {
      LogF(300, L"%1% - interrupted during a join() call", L"weakJoin");
      return false;
    }
  }
  catch (...)
  {
    // Logging may fail too; weakJoin still never throws.
    return false;
  }
}

} // namespace kxhelper
