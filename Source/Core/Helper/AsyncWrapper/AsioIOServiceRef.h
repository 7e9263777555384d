#pragma once

#include "Core/Helper/AsyncWrapper/IIOService.h"

#include <boost/shared_ptr.hpp>

namespace boost
{
namespace asio
{
class io_context;
}
} // namespace boost

namespace kxasyncwrapper
{

// An IIOService over an io_context that someone else owns.
class AsioIOServiceRef : public IIOService
{
public:
  explicit AsioIOServiceRef(boost::asio::io_context& ioContext);
  AsioIOServiceRef(const AsioIOServiceRef&) = delete;
  AsioIOServiceRef& operator=(const AsioIOServiceRef&) = delete;

  // A new reference on the process-wide default io_context.
  static boost::shared_ptr<AsioIOServiceRef> Create();

  void Post(std::function<void()>&& handler) override;
  void PostCopy(const std::function<void()>& handler) override;

private:
  boost::asio::io_context& m_IOContext;
};

} // namespace kxasyncwrapper
