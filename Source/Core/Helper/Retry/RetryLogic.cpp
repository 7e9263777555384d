#include "Core/Helper/Retry/RetryLogic.h"

#include "Core/Helper/RoutedCommand/ErrorCategory.h"

#include <boost/system/error_code.hpp>

namespace kxhelper
{

RetryLogic::RetryLogic() = default;

RetryLogic::~RetryLogic() = default;

RetryHandle::AnswerCallback RetryLogic::WrapCallback(const RequesterCallback& requesterCallback)
{
  const boost::weak_ptr<RetryLogic> weakSelf = shared_from_this();
  return [requesterCallback, weakSelf](const boost::system::error_code& error, const BCommand& answer,
                                       const boost::shared_ptr<RetryHandle>& handle) {
    OnAnswer(error, answer, requesterCallback, handle, weakSelf);
  };
}

void RetryLogic::OnAnswer(const boost::system::error_code& error, const BCommand& answer,
                          const RequesterCallback& requesterCallback, const boost::shared_ptr<RetryHandle>& handle,
                          const boost::weak_ptr<RetryLogic>& retryLogic)
{
  if (handle)
    if (const boost::shared_ptr<RetryLogic> logic = retryLogic.lock())
      logic->RemoveHandle(handle);
  if (requesterCallback)
    requesterCallback(error, answer);
}

void RetryLogic::AddHandle(const boost::shared_ptr<RetryHandle>& handle)
{
  if (m_Stopped)
    return;
  boost::mutex::scoped_lock lock(m_Mutex);
  m_Handles.insert(handle);
}

void RetryLogic::RemoveHandle(const boost::shared_ptr<RetryHandle>& handle)
{
  boost::mutex::scoped_lock lock(m_Mutex);
  m_Handles.erase(handle);
}

void RetryLogic::Stop()
{
  m_Stopped = true;
  std::set<boost::shared_ptr<RetryHandle>> handles;
  {
    boost::mutex::scoped_lock lock(m_Mutex);
    handles.swap(m_Handles);
  }
  for (const boost::shared_ptr<RetryHandle>& handle : handles)
    handle->Stop();
}

std::size_t RetryLogic::GetHandleCount() const
{
  boost::mutex::scoped_lock lock(m_Mutex);
  return m_Handles.size();
}

void RetryLogic::SendRequest(const RequesterCallback& requesterCallback, const HandleMaker& makeHandle)
{
  if (m_Stopped)
  {
    // Every request hears back exactly once, also one made after the stop.
    if (requesterCallback)
      requesterCallback(kxrcmd::MakeRCommandErrorCode(kxrcmd::RCommandCancel), BCommand());
    return;
  }
  const boost::shared_ptr<RetryHandle> handle = makeHandle(WrapCallback(requesterCallback));
  AddHandle(handle);
  handle->Start();
}

} // namespace kxhelper
