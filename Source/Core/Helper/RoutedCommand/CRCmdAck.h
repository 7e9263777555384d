#pragma once

// The acknowledgement that accompanies one received routed command through its handlers. Its
// callback (which sends the acknowledgement back) fires exactly once: as soon as a handler sets
// the result, or else when the last reference goes, with the content as it stands (by default
// "Command not handled by receiver").
//
// A derived acknowledgement shares its parent's content and keeps the parent alive, so a chain
// fires from the derived end towards the root: setting the result on any link fires that link
// and every link above it at once; otherwise the parent fires after all derived ones are gone.
//
// The content has no lock: its users set the result from one thread at a time. Taking a
// callback out is locked, so no callback fires twice even when links race.

#include "Core/Helper/RoutedCommand/RCmdAckContent.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <functional>
#include <memory>
#include <mutex>

namespace kxhelper
{

class CRCmdAck : private boost::noncopyable, public boost::enable_shared_from_this<CRCmdAck>
{
public:
  using Callback = std::function<void(RCmdAckContent&)>;

  // A root with a fresh content (result 6, no payload). The callback may be empty.
  static boost::shared_ptr<CRCmdAck> MakeAck(Callback callback);
  // Shares the parent's content and keeps the parent alive. Throws boost::bad_weak_ptr when the
  // parent is already on its way out (its last reference is gone).
  static boost::shared_ptr<CRCmdAck> MakeDerivedAck(CRCmdAck& parent, Callback callback);

  virtual ~CRCmdAck();

  // The content shared along the chain.
  RCmdAckContent& GetContent() { return *m_Content; }
  const RCmdAckContent& GetContent() const { return *m_Content; }

  // Stores result and payload in the shared content, then fires this link's callback and those
  // of its parents up to the root, each only if it has not fired yet.
  void SetResult(const ByteArrayTuple& payload, kxrcmd::AckResult result);

private:
  CRCmdAck(Callback callback, boost::shared_ptr<CRCmdAck> parent);

  // The callback, leaving it empty; empty when it has fired already.
  Callback TakeCallback();

  Callback m_Callback;
  boost::shared_ptr<CRCmdAck> m_Parent;
  std::unique_ptr<RCmdAckContent> m_OwnContent;
  RCmdAckContent* m_Content = nullptr;
  std::mutex m_CallbackMutex;
};

} // namespace kxhelper
