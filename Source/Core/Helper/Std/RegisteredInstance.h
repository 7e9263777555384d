#pragma once

// One process-wide, replaceable instance of a settings interface, registered by the start-up
// (or by a test) and read by the code that needs it. Empty until registered.

#include <memory>
#include <mutex>

namespace kxstd
{

template <typename Interface>
class RegisteredInstance
{
public:
  static void Register(std::shared_ptr<const Interface> instance)
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Slot() = std::move(instance);
  }

  static std::shared_ptr<const Interface> Get()
  {
    std::lock_guard<std::mutex> lock(Mutex());
    return Slot();
  }

private:
  static std::mutex& Mutex()
  {
    static std::mutex mutex;
    return mutex;
  }
  static std::shared_ptr<const Interface>& Slot()
  {
    static std::shared_ptr<const Interface> slot;
    return slot;
  }
};

} // namespace kxstd
