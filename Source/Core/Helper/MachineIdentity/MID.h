#pragma once

#include "Core/Helper/MachineIdentity/MIDHistory.h"

#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <mutex>
#include <vector>

namespace kxhelper
{

class MACAddressSelection;
class IMIDHandling;
class IRebootHash;

// The handlings of all MID versions, their history and the current version. The derived client
// MID keeps the version and force-update flags in its storage.
class MID : private boost::noncopyable
{
public:
  MID(boost::shared_ptr<MACAddressSelection> selection, boost::shared_ptr<IRebootHash> rebootHash);
  virtual ~MID();

  virtual uint32_t GetForceUpdateFlags() = 0;
  virtual void ResetForceUpdateFlags() = 0;
  virtual void LoadMIDVersion() = 0;
  virtual void SaveMIDVersion() = 0;
  virtual int GetBetaMIDVersion() = 0;

  void AddMIDHandling(boost::shared_ptr<IMIDHandling> handling);
  void UpdateAllMIDs();
  void UpdateVersion0MID();
  // Throws MIDHistoryNotFoundException when the current version has no entry.
  std::wstring GetMID();
  void SetMIDVersion(int version);
  int GetMIDVersion() const;
  int GetMaxSupportedMIDVersion() const { return 2; }
  static int GetMIDFlags() { return 128; }
  MIDHistory::Map GetMIDHistory();
  std::wstring GetRebootHash();

private:
  boost::shared_ptr<MACAddressSelection> m_Selection;
  std::vector<boost::shared_ptr<IMIDHandling>> m_Handlings;
  std::mutex m_Mutex;
  MIDHistory m_History;
  int32_t m_Version = 0;
  boost::shared_ptr<IRebootHash> m_RebootHash;
};

boost::shared_ptr<MID> GetCurrentMID();
void SetCurrentMID(boost::shared_ptr<MID> mid);
void ResetCurrentMID();

} // namespace kxhelper
