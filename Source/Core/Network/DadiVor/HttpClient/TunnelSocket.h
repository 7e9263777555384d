#pragma once

// The connected socket of a finished tunnel request, handed over to its new owner. Owns the
// descriptor until Release: a socket nobody took is closed with the object.

namespace kxhttp
{

class TunnelSocket
{
public:
  TunnelSocket() = default;
  explicit TunnelSocket(int descriptor);
  ~TunnelSocket();
  TunnelSocket(TunnelSocket&& other) noexcept;
  TunnelSocket& operator=(TunnelSocket&& other) noexcept;
  TunnelSocket(const TunnelSocket&) = delete;
  TunnelSocket& operator=(const TunnelSocket&) = delete;

  bool IsValid() const { return m_Descriptor >= 0; }
  int GetNativeHandle() const { return m_Descriptor; }
  // The descriptor, now the caller's to close; the object is empty afterwards.
  int Release();

private:
  void Close();

  int m_Descriptor = -1;
};

} // namespace kxhttp
