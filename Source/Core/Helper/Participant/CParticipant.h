#pragma once

// One participant of a session or meeting: its description behind a reader/writer lock. Readers
// share the lock, writers hold it alone; every accessor takes it.

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Identifiers/ParticipantIdentifier.h"
#include "Core/Helper/Participant/ParticipantDescription.h"

#include <boost/thread/shared_mutex.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kxhelper
{

class CParticipant
{
public:
  // Parameter 1 = the identifier, 100 = 0, 106 = 0.
  explicit CParticipant(const ParticipantIdentifier& identifier);
  // Every value, and parameter 121 = the stream compressions this program supports. The optional
  // number is written only when set.
  CParticipant(const ParticipantIdentifier& identifier, int32_t roleFlags, const std::wstring& displayName,
               const std::optional<int32_t>& optionalNumber, bool flag, int32_t threeValuedSetting,
               const std::vector<uint64_t>& masks, int32_t accessValue, const std::string& narrowText);
  // A description command (type 4) is taken as it is. Any other command gives a description
  // with role flags 2 (Spectator) and nothing else.
  explicit CParticipant(const BCommand& command);
  CParticipant(const CParticipant& other);
  CParticipant& operator=(const CParticipant& other);
  virtual ~CParticipant();

  // True when the role flags share a bit with the mask.
  virtual bool HasRole(int32_t mask) const;
  // A copy of the description command.
  virtual BCommand GetDescription() const;
  // Takes over the display name, the optional number, the narrow text and parameters 109-119
  // of the given description; identifier, roles and everything else stay.
  virtual void Update(const ParticipantDescription& description);

  ParticipantIdentifier GetIdentifier() const;
  // The stored identifier differs from the invalid one (halves are not looked at).
  bool IsValid() const;
  int32_t GetRoleFlags() const;
  void SetRoleFlags(int32_t flags);
  bool IsPresenter() const;
  bool IsOrganizer() const;
  std::wstring GetDisplayName() const;
  void SetDisplayName(const std::wstring& name);
  bool GetFlag() const;
  void SetFlag(bool flag);
  int32_t GetThreeValuedSetting() const;
  void SetThreeValuedSetting(int32_t value);
  // The mask at the index when 0 < index < number of masks, else 0. Index 0 never yields a mask:
  // the masks are indexed by stream type, and type 0 is the unknown stream.
  uint64_t GetMask(size_t index) const;
  // Whether every bit of the mask is set in the element at the index (as read by GetMask).
  bool HasMaskBits(size_t index, uint64_t mask) const;
  // The access value compared with a requested one, as the meeting versions are
  // (IsSameMeetingVersion with the requested value as the own flags).
  bool IsAccessValueCompatible(int32_t requested) const;
  std::optional<int32_t> GetOptionalNumber() const;
  void SetOptionalNumber(const std::optional<int32_t>& number);
  std::string GetNarrowText() const;
  void SetNarrowText(const std::string& text);

private:
  mutable boost::shared_mutex m_Lock;
  ParticipantDescription m_Description;
};

} // namespace kxhelper
