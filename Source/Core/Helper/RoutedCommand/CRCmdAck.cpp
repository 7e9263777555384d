#include "Core/Helper/RoutedCommand/CRCmdAck.h"

#include <utility>

namespace kxhelper
{

CRCmdAck::CRCmdAck(Callback callback, boost::shared_ptr<CRCmdAck> parent)
  : m_Callback(std::move(callback))
  , m_Parent(std::move(parent))
{
  if (m_Parent)
  {
    m_Content = m_Parent->m_Content;
  }
  else
  {
    m_OwnContent.reset(new RCmdAckContent);
    m_Content = m_OwnContent.get();
  }
}

boost::shared_ptr<CRCmdAck> CRCmdAck::MakeAck(Callback callback)
{
  return boost::shared_ptr<CRCmdAck>(new CRCmdAck(std::move(callback), boost::shared_ptr<CRCmdAck>()));
}

boost::shared_ptr<CRCmdAck> CRCmdAck::MakeDerivedAck(CRCmdAck& parent, Callback callback)
{
  // Throws boost::bad_weak_ptr when the parent's last reference is gone.
  boost::shared_ptr<CRCmdAck> alive = parent.shared_from_this();
  return boost::shared_ptr<CRCmdAck>(new CRCmdAck(std::move(callback), std::move(alive)));
}

CRCmdAck::~CRCmdAck()
{
  if (Callback callback = TakeCallback())
    callback(*m_Content);
  // The parent (and its content) must outlive the call above; it goes with m_Parent after this.
}

CRCmdAck::Callback CRCmdAck::TakeCallback()
{
  std::lock_guard<std::mutex> lock(m_CallbackMutex);
  Callback taken;
  taken.swap(m_Callback);
  return taken;
}

void CRCmdAck::SetResult(const ByteArrayTuple& payload, kxrcmd::AckResult result)
{
  m_Content->result = result;
  m_Content->payload = payload;
  for (CRCmdAck* link = this; link != nullptr; link = link->m_Parent.get())
  {
    if (Callback callback = link->TakeCallback())
      callback(*m_Content);
  }
}

} // namespace kxhelper
