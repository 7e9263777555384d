#include "Core/Helper/MachineIdentity/MID.h"

#include "Core/Helper/MachineIdentity/IMIDHandling.h"
#include "Core/Helper/MachineIdentity/IRebootHash.h"
#include "Core/Helper/MachineIdentity/MACAddressSelection.h"

namespace kxhelper
{
namespace MIDDetail
{
boost::shared_ptr<MID>& CurrentMID()
{
  static boost::shared_ptr<MID> current;
  return current;
}
} // namespace MIDDetail

MID::MID(boost::shared_ptr<MACAddressSelection> selection, boost::shared_ptr<IRebootHash> rebootHash)
  : m_Selection(std::move(selection))
  , m_RebootHash(std::move(rebootHash))
{
}

MID::~MID() = default;

void MID::AddMIDHandling(boost::shared_ptr<IMIDHandling> handling)
{
  m_Handlings.push_back(std::move(handling));
}

void MID::UpdateAllMIDs()
{
  {
    std::lock_guard<std::mutex> guard(m_Mutex);
    for (const boost::shared_ptr<IMIDHandling>& handling : m_Handlings)
      m_History.SetMID(handling->GetMIDVersion(), handling->GetMID());
  }
  LoadMIDVersion();
}

void MID::UpdateVersion0MID()
{
  {
    std::lock_guard<std::mutex> guard(m_Mutex);
    for (const boost::shared_ptr<IMIDHandling>& handling : m_Handlings)
      if (handling->GetMIDVersion() == 0)
        m_History.SetMID(0, handling->GetMID());
  }
  SaveMIDVersion();
}

std::wstring MID::GetMID()
{
  std::lock_guard<std::mutex> guard(m_Mutex);
  return m_History.GetMID(m_Version);
}

void MID::SetMIDVersion(int version)
{
  {
    std::lock_guard<std::mutex> guard(m_Mutex);
    __atomic_store_n(&m_Version, version <= GetMaxSupportedMIDVersion() ? version : 0, __ATOMIC_RELAXED);
  }
  SaveMIDVersion();
}

int MID::GetMIDVersion() const
{
  // Read without the mutex: the derived class calls this from SaveMIDVersion.
  return __atomic_load_n(&m_Version, __ATOMIC_RELAXED);
}

MIDHistory::Map MID::GetMIDHistory()
{
  std::lock_guard<std::mutex> guard(m_Mutex);
  return m_History.GetMap();
}

std::wstring MID::GetRebootHash()
{
  return m_RebootHash ? m_RebootHash->GetRebootHash() : std::wstring();
}

boost::shared_ptr<MID> GetCurrentMID()
{
  return MIDDetail::CurrentMID();
}

void SetCurrentMID(boost::shared_ptr<MID> mid)
{
  MIDDetail::CurrentMID() = std::move(mid);
}

void ResetCurrentMID()
{
  MIDDetail::CurrentMID().reset();
}

} // namespace kxhelper
