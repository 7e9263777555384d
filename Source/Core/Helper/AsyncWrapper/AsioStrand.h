#pragma once

#include "Core/Helper/AsyncWrapper/IStrand.h"

#include <memory>

namespace boost
{
namespace asio
{
class io_context;
}
} // namespace boost

namespace kxasyncwrapper
{

// An IStrand over a boost.asio io_context strand. The strand lives behind a pointer so that this
// header, which most components include, stays free of asio.
class AsioStrand : public IStrand
{
public:
  explicit AsioStrand(boost::asio::io_context& ioContext);
  ~AsioStrand() override;
  AsioStrand(const AsioStrand&) = delete;
  AsioStrand& operator=(const AsioStrand&) = delete;

  void Post(std::function<void()>&& handler) override;
  void PostCopy(const std::function<void()>& handler) override;
  void Dispatch(std::function<void()>&& handler) override;
  void DispatchCopy(const std::function<void()>& handler) override;
  bool RunningInThisThread() const override;

private:
  struct StrandHolder;
  std::unique_ptr<StrandHolder> m_Strand;
};

} // namespace kxasyncwrapper
