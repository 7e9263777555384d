#include "Core/Encryption/SecureNetwork/SecureNetworkFilterImplementation.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{

boost::shared_ptr<SecureNetworkFilterImplementation>
SecureNetworkFilterImplementation::Create(const boost::shared_ptr<ISecureNetworkReceiver>& source, Predicate predicate)
{
  auto filter = boost::make_shared<SecureNetworkFilterImplementation>(std::move(predicate));
  const boost::weak_ptr<SecureNetworkFilterImplementation> weak(filter);
  filter->m_SourceConnection = source->RegisterReceiveCallback([weak](const ReceiveCallbackData& data) {
    if (const auto self = weak.lock())
      self->Receive(data);
  });
  return filter;
}

SecureNetworkFilterImplementation::SecureNetworkFilterImplementation(Predicate predicate)
  : m_Predicate(std::move(predicate))
{
}

SecureNetworkFilterImplementation::~SecureNetworkFilterImplementation() = default;

boost::signals2::connection SecureNetworkFilterImplementation::RegisterReceiveCallback(const Callback& callback)
{
  return m_Signal.connect(callback);
}

void SecureNetworkFilterImplementation::Receive(const ReceiveCallbackData& data)
{
  if (m_Predicate(data))
    m_Signal(data);
}

} // namespace kxencrypt
