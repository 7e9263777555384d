#include "Core/Encryption/Util/RawAddressRecord.h"

#include <boost/asio/ip/address.hpp>

#include <cstring>

namespace kxencrypt
{

RawAddressRecord ToRawAddressRecord(const boost::asio::ip::address& address)
{
  RawAddressRecord record{};
  if (address.is_v4())
  {
    record.family = RawAddressFamilyIPv4;
    const auto bytes = address.to_v4().to_bytes();
    std::memcpy(record.address, bytes.data(), bytes.size());
  }
  else
  {
    record.family = RawAddressFamilyIPv6;
    const auto bytes = address.to_v6().to_bytes();
    std::memcpy(record.address, bytes.data(), bytes.size());
  }
  return record;
}

} // namespace kxencrypt
