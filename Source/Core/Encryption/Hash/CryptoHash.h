#pragma once

#include "Core/Encryption/Hash/ICryptoHash.h"

#include <memory>

namespace CryptoPP
{
class HashTransformation;
}

namespace kxencrypt
{

// The shared implementation; subclasses only choose the algorithm.
class CryptoHash : public ICryptoHash
{
public:
  ~CryptoHash() override;
  CryptoHash(const CryptoHash&) = delete;
  CryptoHash& operator=(const CryptoHash&) = delete;

  using ICryptoHash::Update;
  using ICryptoHash::Verify;
  void Update(const std::string& data) override;
  void Update(const kxhelper::ByteArrayTuple& data) override;
  void Update(const kxhelper::CByteArrayWrapper& data) override;
  kxhelper::ByteArrayTuple Final() override;
  kxhelper::CByteArrayWrapper FinalWrapped() override;
  bool Verify(const kxhelper::ByteArrayTuple& expected) override;
  bool Verify(const kxhelper::CByteArrayWrapper& expected) override;

protected:
  explicit CryptoHash(std::unique_ptr<CryptoPP::HashTransformation> transformation);

private:
  void Feed(const unsigned char* bytes, uint64_t length);

  std::unique_ptr<CryptoPP::HashTransformation> transformation;
  kxhelper::CByteArrayWrapper digest;
};

} // namespace kxencrypt
