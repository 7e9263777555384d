#pragma once

// A signal that comes into being only when somebody needs it: most settings keys never get a
// subscriber, and a notification of such a key reads one flag and creates nothing.

#include <atomic>
#include <memory>
#include <mutex>

namespace kxhelper
{

template <typename Signal>
class LazySignal
{
public:
  // Creates the signal on the first call.
  Signal& Get()
  {
    std::call_once(m_Once, [this]() {
      m_Signal = std::make_unique<Signal>();
      m_Created.store(true, std::memory_order_release);
    });
    return *m_Signal;
  }

  // The signal, or null when it was never created.
  Signal* Find() const { return m_Created.load(std::memory_order_acquire) ? m_Signal.get() : nullptr; }

  // The signal when it exists and has a connected slot, else null.
  Signal* FindConnected() const
  {
    Signal* signal = Find();
    return signal && !signal->empty() ? signal : nullptr;
  }

private:
  std::once_flag m_Once;
  std::atomic<bool> m_Created{false};
  std::unique_ptr<Signal> m_Signal;
};

} // namespace kxhelper
