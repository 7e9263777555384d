#include "Core/Helper/AsyncWrapper/AsioIOServiceRef.h"

#include "Core/Helper/AsyncWrapper/DefaultIOService.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

namespace kxasyncwrapper
{

AsioIOServiceRef::AsioIOServiceRef(boost::asio::io_context& ioContext)
  : m_IOContext(ioContext)
{
}

boost::shared_ptr<AsioIOServiceRef> AsioIOServiceRef::Create()
{
  return boost::shared_ptr<AsioIOServiceRef>(new AsioIOServiceRef(GetDefaultIOService()));
}

void AsioIOServiceRef::Post(std::function<void()>&& handler)
{
  boost::asio::post(m_IOContext, std::move(handler));
}

void AsioIOServiceRef::PostCopy(const std::function<void()>& handler)
{
  boost::asio::post(m_IOContext, handler);
}

} // namespace kxasyncwrapper
