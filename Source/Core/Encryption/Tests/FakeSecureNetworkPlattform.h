#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkPlattform.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <functional>
#include <utility>
#include <vector>

namespace kxencrypttest
{

// A platform with settable IDs, certificates and time; the time is answered at once unless the
// test holds it back, and timers wait until the test fires them.
class FakeSecureNetworkPlattform : public kxencrypt::ISecureNetworkPlattform
{
public:
  uint32_t GetPortwellID() const override { return portwellId; }
  std::vector<uint32_t> GetProviderIDs() const override { return providerIds; }
  std::vector<uint32_t> GetLocalIds() const override { return localIds; }
  const kxencrypt::Certificate& GetRootCertificate() const override { return root; }
  kxencrypt::Certificate GetCACertificate() const override { return ca; }
  void SetCACertificate(const kxencrypt::Certificate& certificate) override { ca = certificate; }
  kxencrypt::CertificateData GetCertificateData() const override { return certificateData; }
  void SetCertificateData(const kxencrypt::CertificateData& data) override
  {
    certificateData = data;
    ++certificateDataStores;
  }
  kxhelper::CByteArrayWrapper GetRevocationCheckData() const override { return revocation; }
  void SetRevocationCheckData(const kxhelper::CByteArrayWrapper& data) override { revocation = data; }
  void GetCurrentTime(const std::function<void(const boost::posix_time::ptime&)>& callback) override
  {
    if (holdTime)
      heldTimeCallbacks.push_back(callback);
    else
      callback(time);
  }
  void RegisterTimer(const std::function<void()>& callback, const boost::posix_time::time_duration& delay) override
  {
    timers.emplace_back(callback, delay);
  }
  void StopTimerRegistrar() override {}
  kxhelper::CByteArrayWrapper GetExtraRequestData() const override { return extraRequestData; }
  kxhelper::CByteArrayWrapper GetDeviceAuthenticationToken() const override { return deviceToken; }

  void ReleaseTime()
  {
    auto held = std::move(heldTimeCallbacks);
    heldTimeCallbacks.clear();
    for (const auto& callback : held)
      callback(time);
  }

  uint32_t portwellId = 0;
  std::vector<uint32_t> providerIds;
  std::vector<uint32_t> localIds;
  kxencrypt::Certificate root;
  kxencrypt::Certificate ca;
  kxencrypt::CertificateData certificateData;
  int certificateDataStores = 0;
  kxhelper::CByteArrayWrapper revocation;
  boost::posix_time::ptime time{boost::gregorian::date(2030, 1, 1)};
  bool holdTime = false;
  std::vector<std::function<void(const boost::posix_time::ptime&)>> heldTimeCallbacks;
  std::vector<std::pair<std::function<void()>, boost::posix_time::time_duration>> timers;
  kxhelper::CByteArrayWrapper extraRequestData;
  kxhelper::CByteArrayWrapper deviceToken;
};

} // namespace kxencrypttest
