#include "Core/Network/DadiVor/Meeting/SharedCompletion.h"

#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <memory>
#include <mutex>

namespace kxdadivor
{

namespace
{

class SharedCompletionState
{
public:
  explicit SharedCompletionState(const CompletionHandler& handler)
    : m_Handler(handler)
  {
  }
  SharedCompletionState(const SharedCompletionState&) = delete;
  SharedCompletionState& operator=(const SharedCompletionState&) = delete;

  ~SharedCompletionState()
  {
    const boost::system::error_code code = m_Reported ? m_Result : error::make_error_code(error::stream_error);
    try
    {
      PostCompletion(m_Handler, code);
    }
    catch (...)
    {
      // The I/O service is gone at shutdown; nobody is left to hear the result.
    }
  }

  void Report(const boost::system::error_code& code)
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_Reported || (!m_Result && code))
      m_Result = code;
    m_Reported = true;
  }

private:
  CompletionHandler m_Handler;
  std::mutex m_Lock;
  bool m_Reported = false;
  boost::system::error_code m_Result;
};

} // namespace

CompletionHandler SharedCompletion::Wrap(const CompletionHandler& handler)
{
  if (!handler)
    return CompletionHandler();
  auto state = std::make_shared<SharedCompletionState>(handler);
  return [state](const boost::system::error_code& code) { state->Report(code); };
}

} // namespace kxdadivor
