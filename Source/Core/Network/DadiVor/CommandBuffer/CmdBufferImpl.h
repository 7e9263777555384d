#pragma once

// The plain command buffer: a boost.asio stream buffer without a size limit and a tag. The TCP
// carrier builds serialized commands in it (made with a capacity), the TCP and HTTP connections
// hold received data in it. Consumed space is reused by the next Prepare. No lock: one strand at
// a time.

#include "Core/Network/DadiVor/CommandBuffer/ICmdBuffer.h"

namespace kxdadivor
{

class CmdBufferImpl : public ICmdBuffer
{
public:
  CmdBufferImpl();
  // Empty, with its storage grown for `capacity` bytes.
  explicit CmdBufferImpl(size_t capacity);
  // A copy of the bytes, readable.
  CmdBufferImpl(const void* data, size_t length);
  ~CmdBufferImpl() override;
  CmdBufferImpl(const CmdBufferImpl&) = delete;
  CmdBufferImpl& operator=(const CmdBufferImpl&) = delete;

  CmdBufferSequence Prepare(size_t n) override;
  ConstCmdBufferSequence Data() override;
  boost::asio::streambuf& GetStreambuf() override;
  const boost::asio::streambuf& GetStreambuf() const override;
  void Commit(size_t n) override;
  void Consume(size_t n) override;
  size_t Size() const override;
  void SetTag(int32_t tag) override;
  int32_t GetTag() const override;

private:
  boost::asio::streambuf m_Streambuf;
  // What the last Prepare handed out and Commit has not yet made readable.
  size_t m_Prepared = 0;
  int32_t m_Tag = 0;
};

} // namespace kxdadivor
