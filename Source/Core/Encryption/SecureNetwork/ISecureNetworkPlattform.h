#pragma once

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Certificate/CertificateData.h"
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace boost
{
namespace posix_time
{
class ptime;
class time_duration;
} // namespace posix_time
} // namespace boost

namespace kxencrypt
{

// What the secure network asks of the program around it: own IDs, root and CA certificates, the
// stored certificate data and revocation proof, the router's time and one-shot timers. The
// network layer implements it; the handshake sides and the certificate manager only use it.
class ISecureNetworkPlattform
{
public:
  virtual ~ISecureNetworkPlattform();
  virtual uint32_t GetPortwellID() const = 0;
  // GetLocalIds without the own Portwell ID.
  virtual std::vector<uint32_t> GetProviderIDs() const = 0;
  // Sorted ascending.
  virtual std::vector<uint32_t> GetLocalIds() const = 0;
  virtual const Certificate& GetRootCertificate() const = 0;
  virtual Certificate GetCACertificate() const = 0;
  virtual void SetCACertificate(const Certificate& certificate) = 0;
  virtual CertificateData GetCertificateData() const = 0;
  virtual void SetCertificateData(const CertificateData& data) = 0;
  virtual kxhelper::CByteArrayWrapper GetRevocationCheckData() const = 0;
  virtual void SetRevocationCheckData(const kxhelper::CByteArrayWrapper& data) = 0;
  // Calls back once, now or later, on any thread; with a time that is not a date when the
  // router's clock is not available.
  virtual void GetCurrentTime(const std::function<void(const boost::posix_time::ptime&)>& callback) = 0;
  virtual void RegisterTimer(const std::function<void()>& callback, const boost::posix_time::time_duration& delay) = 0;
  virtual void StopTimerRegistrar() = 0;
  virtual kxhelper::CByteArrayWrapper GetExtraRequestData() const = 0;
  virtual kxhelper::CByteArrayWrapper GetDeviceAuthenticationToken() const = 0;
};

} // namespace kxencrypt
