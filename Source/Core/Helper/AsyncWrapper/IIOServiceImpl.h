#pragma once

namespace boost
{
namespace asio
{
class io_context;
}
} // namespace boost

namespace kxasyncwrapper
{

// The owner side of an I/O service: the io_context and its lifecycle.
class IIOServiceImpl
{
public:
  virtual ~IIOServiceImpl();

  // Null once the context was destroyed.
  virtual boost::asio::io_context* GetIOContext() = 0;
  virtual void Stop() = 0;
  virtual void DestroyIOContext() = 0;
};

} // namespace kxasyncwrapper
