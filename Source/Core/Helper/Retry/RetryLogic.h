#pragma once

#include "Core/Helper/Retry/RetryHandle.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/thread/mutex.hpp>

#include <atomic>
#include <cstddef>
#include <functional>
#include <set>

namespace kxhelper
{

// Owns the running retry handles of one sender and stops them all at shutdown. A derived retry
// logic makes the handles (SendRequest). Always owned by a boost::shared_ptr.
class RetryLogic : public boost::enable_shared_from_this<RetryLogic>
{
public:
  using RequesterCallback = std::function<void(const boost::system::error_code&, const BCommand& answer)>;
  using HandleMaker = std::function<boost::shared_ptr<RetryHandle>(const RetryHandle::AnswerCallback&)>;

  RetryLogic();
  virtual ~RetryLogic();
  RetryLogic(const RetryLogic&) = delete;
  RetryLogic& operator=(const RetryLogic&) = delete;

  // The handle answer callback for a requester: removes the handle and passes the answer on.
  // Throws boost::bad_weak_ptr when this retry logic is not owned by a boost::shared_ptr.
  RetryHandle::AnswerCallback WrapCallback(const RequesterCallback& requesterCallback);
  static void OnAnswer(const boost::system::error_code& error, const BCommand& answer,
                       const RequesterCallback& requesterCallback, const boost::shared_ptr<RetryHandle>& handle,
                       const boost::weak_ptr<RetryLogic>& retryLogic);

  // Adds nothing once stopped.
  void AddHandle(const boost::shared_ptr<RetryHandle>& handle);
  void RemoveHandle(const boost::shared_ptr<RetryHandle>& handle);
  // Stops and releases every handle; each requester still hears once (a stopped handle answers
  // "Cancel" unless an acknowledgement answers it first).
  void Stop();

  bool IsStopped() const { return m_Stopped.load(); }
  std::size_t GetHandleCount() const;

protected:
  // Sends one request: makes the handle with makeHandle, keeps it and starts it. Once stopped,
  // the requester is answered "Cancel" with an empty command at once, inside the call.
  void SendRequest(const RequesterCallback& requesterCallback, const HandleMaker& makeHandle);

private:
  std::atomic<bool> m_Stopped{false};
  mutable boost::mutex m_Mutex;
  std::set<boost::shared_ptr<RetryHandle>> m_Handles;
};

} // namespace kxhelper
