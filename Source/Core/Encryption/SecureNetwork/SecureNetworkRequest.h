#pragma once

#include <boost/optional/optional.hpp>
#include <boost/signals2/signal.hpp>

#include <functional>
#include <mutex>

namespace kxencrypt
{

// One pending request shared by several waiting callers: each added callback is called exactly
// once, in the order of adding, with the result the request completes with.
template <typename Result>
class SecureNetworkRequest
{
public:
  using Callback = std::function<void(const Result&)>;

  explicit SecureNetworkRequest(Result initial)
    : m_Result(std::move(initial))
  {
    m_Signal.emplace();
  }

  ~SecureNetworkRequest() { Complete(m_Result); }

  SecureNetworkRequest(const SecureNetworkRequest&) = delete;
  SecureNetworkRequest& operator=(const SecureNetworkRequest&) = delete;

  void AddCallback(const Callback& callback)
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Signal)
    {
      m_Signal->connect(callback);
      return;
    }
    const Result result = m_Result;
    lock.unlock();
    callback(result);
  }

  void Complete(const Result& result)
  {
    boost::optional<boost::signals2::signal<void(const Result&)>> signal;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      if (!m_Signal)
        return;
      signal.emplace();
      signal->swap(*m_Signal);
      m_Signal = boost::none;
      m_Result = result;
    }
    (*signal)(result);
  }

private:
  std::mutex m_Mutex;
  Result m_Result;
  boost::optional<boost::signals2::signal<void(const Result&)>> m_Signal;
};

} // namespace kxencrypt
