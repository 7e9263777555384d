#include "Core/Helper/AsyncWrapper/AsioStrand.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/io_context_strand.hpp>
#include <boost/asio/post.hpp>

namespace kxasyncwrapper
{

struct AsioStrand::StrandHolder
{
  explicit StrandHolder(boost::asio::io_context& ioContext)
    : strand(ioContext)
  {
  }
  boost::asio::io_context::strand strand;
};

AsioStrand::AsioStrand(boost::asio::io_context& ioContext)
  : m_Strand(new StrandHolder(ioContext))
{
}

AsioStrand::~AsioStrand() = default;

void AsioStrand::Post(std::function<void()>&& handler)
{
  boost::asio::post(m_Strand->strand, std::move(handler));
}

void AsioStrand::PostCopy(const std::function<void()>& handler)
{
  boost::asio::post(m_Strand->strand, handler);
}

void AsioStrand::Dispatch(std::function<void()>&& handler)
{
  boost::asio::dispatch(m_Strand->strand, std::move(handler));
}

void AsioStrand::DispatchCopy(const std::function<void()>& handler)
{
  boost::asio::dispatch(m_Strand->strand, handler);
}

bool AsioStrand::RunningInThisThread() const
{
  return m_Strand->strand.running_in_this_thread();
}

} // namespace kxasyncwrapper
