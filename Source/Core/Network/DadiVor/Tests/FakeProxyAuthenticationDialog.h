#pragma once

// The application's proxy-authentication dialog as the connections see it: installed as the
// process-wide provider while the object lives (cleared again afterwards), it records each
// question (the proxy's "Proxy-Authenticate" text) and leaves the answer to the test, which may
// give it from any thread, at any time, or never.

#include "Core/Helper/Proxy/ProxyOptions.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace DadiVorTests
{

class FakeProxyAuthenticationDialog
{
public:
  FakeProxyAuthenticationDialog();
  ~FakeProxyAuthenticationDialog();
  FakeProxyAuthenticationDialog(const FakeProxyAuthenticationDialog&) = delete;
  FakeProxyAuthenticationDialog& operator=(const FakeProxyAuthenticationDialog&) = delete;

  std::vector<std::wstring> Questions() const;
  // Waits (bounded) until that many questions were asked.
  bool WaitForQuestions(std::size_t count) const;
  // Answers question number index (from 0); false when it was never asked or already answered.
  bool Answer(std::size_t index, bool accepted, const kxhelper::ProxyOptions& options = {});

private:
  mutable std::mutex m_Mutex;
  std::vector<std::wstring> m_Questions;
  std::vector<std::function<void(bool, const kxhelper::ProxyOptions&)>> m_Answers;
};

} // namespace DadiVorTests
