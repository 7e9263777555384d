#pragma once

#include "Core/Encryption/Handshake/Context.h"
#include "Core/Encryption/Handshake/ICertificateManager.h"

#include <vector>

namespace kxencrypttest
{

// Answers every request at once with the data the test set, or holds the callbacks back.
class FakeCertificateManager : public kxencrypt::securenetwork::ICertificateManager
{
public:
  void Shutdown() override { shutdown = true; }
  void CallbackWithCertificateData(const Callback& callback, kxencrypt::Context&&) override
  {
    ++requests;
    if (hold)
      held.push_back(callback);
    else
      callback(data, proof, ca, error);
  }
  void Release()
  {
    auto pending = std::move(held);
    held.clear();
    for (const auto& callback : pending)
      callback(data, proof, ca, error);
  }

  kxencrypt::CertificateData data;
  kxhelper::CByteArrayWrapper proof;
  kxencrypt::Certificate ca;
  boost::system::error_code error;
  bool hold = false;
  bool shutdown = false;
  int requests = 0;
  std::vector<Callback> held;
};

} // namespace kxencrypttest
