#pragma once

// A growable byte buffer between a carrier and a socket. The socket layer writes received bytes
// into the area Prepare hands out and reads the bytes to send from Data, both as buffer
// sequences; buffers with a datagram header in front (the UDP command buffers) fill more than
// the first entry, so users walk all four.

#include <boost/asio/buffer.hpp>
#include <boost/asio/streambuf.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

namespace kxdadivor
{

// Four (pointer, size) entries; unused entries are a null pointer with size 0.
using CmdBufferSequence = std::array<boost::asio::mutable_buffer, 4>;
using ConstCmdBufferSequence = std::array<boost::asio::const_buffer, 4>;

class ICmdBuffer
{
public:
  virtual ~ICmdBuffer();

  // Room for n bytes behind the write position.
  virtual CmdBufferSequence Prepare(size_t n) = 0;
  // The readable bytes.
  virtual ConstCmdBufferSequence Data() = 0;
  virtual boost::asio::streambuf& GetStreambuf() = 0;
  virtual const boost::asio::streambuf& GetStreambuf() const = 0;
  // Makes n prepared bytes readable, never more than were prepared.
  virtual void Commit(size_t n) = 0;
  // Drops n readable bytes from the front, never more than there are.
  virtual void Consume(size_t n) = 0;
  virtual size_t Size() const = 0;
  // The tag is copied from the carried command (one of its attribute bytes); after sending, the
  // UDP connection hands it to its send observer.
  virtual void SetTag(int32_t tag) = 0;
  virtual int32_t GetTag() const = 0;
};

} // namespace kxdadivor
