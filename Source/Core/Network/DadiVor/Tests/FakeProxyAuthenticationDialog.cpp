#include "Core/Network/DadiVor/Tests/FakeProxyAuthenticationDialog.h"

#include "Core/Network/DadiVor/Tcp/CTcpConnectionBase.h"
#include "TestSupport/WaitUntil.h"

namespace DadiVorTests
{

FakeProxyAuthenticationDialog::FakeProxyAuthenticationDialog()
{
  kxdadivor::CTcpConnectionBase::SetProxyAuthenticationDialogProvider(
      [this](const std::wstring& authenticate, const kxdadivor::CTcpConnectionBase::ProxyAuthenticationAnswer& answer) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Questions.push_back(authenticate);
        m_Answers.push_back(answer);
      });
}

FakeProxyAuthenticationDialog::~FakeProxyAuthenticationDialog()
{
  kxdadivor::CTcpConnectionBase::SetProxyAuthenticationDialogProvider({});
}

std::vector<std::wstring> FakeProxyAuthenticationDialog::Questions() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Questions;
}

bool FakeProxyAuthenticationDialog::WaitForQuestions(std::size_t count) const
{
  return zeliotest::WaitUntil([&] { return Questions().size() >= count; });
}

bool FakeProxyAuthenticationDialog::Answer(std::size_t index, bool accepted, const kxhelper::ProxyOptions& options)
{
  std::function<void(bool, const kxhelper::ProxyOptions&)> answer;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (index >= m_Answers.size() || !m_Answers[index])
      return false;
    answer.swap(m_Answers[index]);
  }
  answer(accepted, options);
  return true;
}

} // namespace DadiVorTests
