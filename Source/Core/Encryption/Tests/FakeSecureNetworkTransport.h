#pragma once

#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkTransport.h"
#include "Core/Helper/BCommand/BCommand.h"

#include <boost/make_shared.hpp>
#include <boost/signals2/signal.hpp>

#include <vector>

namespace kxencrypttest
{

// Records every send; the test answers them one by one.
class FakeSecureNetworkTransport : public kxencrypt::ISecureNetworkTransport
{
public:
  struct Sent
  {
    uint32_t destination;
    uint32_t source;
    boost::shared_ptr<kxencrypt::IPayload> payload;
    AnswerCallback callback;
    kxencrypt::Context context;
    kxhelper::BCommand Command() const
    {
      return kxencrypt::GetBCommandFromPayload(payload).value_or(kxhelper::BCommand());
    }
  };

  void SendPacket(uint32_t destination, uint32_t source, boost::shared_ptr<kxencrypt::IPayload> payload,
                  AnswerCallback callback, kxencrypt::Context context) override
  {
    sent.push_back(Sent{destination, source, payload, callback, context});
  }
  boost::signals2::connection RegisterReceiveCallback(const ReceiveCallback& callback) override
  {
    return received.connect(callback);
  }

  // Answers the oldest unanswered send with a command (or an error).
  void Answer(const kxhelper::BCommand& answer, const boost::system::error_code& error = {})
  {
    Sent next = sent.at(answered);
    // The stored callback may hold its sender; answered sends keep nothing alive.
    sent[answered++].callback = nullptr;
    if (!next.callback)
      return;
    next.callback(error, boost::make_shared<kxencrypt::BCommandPayload>(boost::make_shared<kxhelper::BCommand>(answer)),
                  next.context);
  }
  size_t Unanswered() const { return sent.size() - answered; }
  // Fails every send still waiting, and those that follow from it (bounded).
  void FailAll(const boost::system::error_code& error)
  {
    for (int i = 0; i < 100 && Unanswered() > 0; ++i)
      Answer(kxhelper::BCommand(), error);
  }

  std::vector<Sent> sent;
  size_t answered = 0;
  boost::signals2::signal<void(const boost::system::error_code&, boost::shared_ptr<kxencrypt::IPayload>, uint32_t,
                               uint32_t, boost::shared_ptr<kxhelper::CRCmdAck>, kxencrypt::Context)>
      received;
};

} // namespace kxencrypttest
