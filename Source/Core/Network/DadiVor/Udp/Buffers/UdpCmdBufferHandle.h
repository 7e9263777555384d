#pragma once

// How a buffer factory hands out its buffers: forwards every operation to the buffer and gives
// the buffer back to the factory's pool when the last reference to the handle goes (on any
// thread). Holds the factory, so the factory lives while any of its buffers is in use.

#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"

#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

namespace kxdadivor
{

class UdpCmdBuffer;
class UdpCmdBufferFactory;

class UdpCmdBufferHandle : public IUdpCmdBuffer, private boost::noncopyable
{
public:
  UdpCmdBufferHandle(boost::shared_ptr<UdpCmdBufferFactory> factory, boost::shared_ptr<UdpCmdBuffer> buffer);
  ~UdpCmdBufferHandle() override;

  CmdBufferSequence Prepare(size_t n) override;
  ConstCmdBufferSequence Data() override;
  boost::asio::streambuf& GetStreambuf() override;
  const boost::asio::streambuf& GetStreambuf() const override;
  void Commit(size_t n) override;
  void Consume(size_t n) override;
  size_t Size() const override;
  void SetTag(int32_t mark) override;
  int32_t GetTag() const override;
  void SetSendHandlers(const CompletionHandler& handler, const CompletionHandler& ackHandler) override;
  CompletionHandler GetSendHandler() const override;
  CompletionHandler GetAckHandler() const override;
  uint16_t GetCommandType() const override;
  PacketNumber GetPacketNumber() const override;
  void SetPacketNumber(PacketNumber number) override;
  PacketNumber GetAckNumber() const override;
  void SetAckNumber(PacketNumber number) override;
  uint8_t GetFlags() const override;
  void AddFlags(uint8_t flags) override;
  bool IsControl() const override;
  void SetControl(bool control) override;
  bool NeedsGlobalId() const override;
  void SetGlobalId(PacketNumber id) override;
  uint32_t GetSizeClass() const override;
  void Reset() override;
  void SetConnectionTag(uint16_t tag) override;
  uint16_t GetConnectionTag() const override;
  bool HasTag(uint16_t tag) const override;

  // The buffer itself, for the operations only the buffers have (kind, peeks, flag tests).
  UdpCmdBuffer& GetBuffer() const { return *m_Buffer; }

private:
  boost::shared_ptr<UdpCmdBufferFactory> m_Factory;
  boost::shared_ptr<UdpCmdBuffer> m_Buffer;
};

} // namespace kxdadivor
