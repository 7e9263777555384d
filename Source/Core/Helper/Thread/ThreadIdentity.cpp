#include "Core/Helper/Thread/ThreadIdentity.h"

#include <boost/thread/thread.hpp>

#include <sstream>

namespace kxhelper
{

std::wstring ThreadIdentityText(const boost::thread& thread)
{
  // native_handle is not const in boost; it only reads.
  const boost::thread::native_handle_type handle = const_cast<boost::thread&>(thread).native_handle();
  if (thread.get_id() == boost::thread::id() || handle == boost::thread::native_handle_type())
    return L"{Not-any-thread}";
  std::wostringstream text;
  text << L"0x" << std::hex << static_cast<unsigned long long>(handle);
  return text.str();
}

} // namespace kxhelper
