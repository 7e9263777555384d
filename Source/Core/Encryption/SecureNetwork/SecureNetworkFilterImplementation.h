#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkReceiver.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/signal.hpp>

#include <functional>

namespace kxencrypt
{

// Passes on the records of a source receiver that satisfy a predicate.
class SecureNetworkFilterImplementation : public ISecureNetworkReceiver,
                                          public boost::enable_shared_from_this<SecureNetworkFilterImplementation>
{
public:
  using Predicate = std::function<bool(const ReceiveCallbackData&)>;

  // Made with boost's make_shared; registers with the source on a weak pointer.
  static boost::shared_ptr<SecureNetworkFilterImplementation>
  Create(const boost::shared_ptr<ISecureNetworkReceiver>& source, Predicate predicate);
  explicit SecureNetworkFilterImplementation(Predicate predicate);
  ~SecureNetworkFilterImplementation() override;

  boost::signals2::connection RegisterReceiveCallback(const Callback& callback) override;

private:
  void Receive(const ReceiveCallbackData& data);

  const Predicate m_Predicate;
  boost::signals2::scoped_connection m_SourceConnection;
  boost::signals2::signal<void(const ReceiveCallbackData&)> m_Signal;
};

} // namespace kxencrypt
