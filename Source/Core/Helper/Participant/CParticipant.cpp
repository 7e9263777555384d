#include "Core/Helper/Participant/CParticipant.h"

#include "Core/Helper/Meeting/MeetingVersion.h"
#include "Core/Helper/Participant/ParticipantType.h"
#include "Core/Helper/StreamData/StreamCompression.h"

#include <boost/thread/lock_algorithms.hpp>
#include <boost/thread/locks.hpp>

#include <mutex>
#include <set>

namespace kxhelper
{

namespace CParticipantDetail
{
using ReadLock = boost::shared_lock<boost::shared_mutex>;
using WriteLock = boost::unique_lock<boost::shared_mutex>;

// The parameters a received description may change.
const std::set<uint8_t>& UpdatableParams()
{
  static const std::set<uint8_t> ids = {101, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119};
  return ids;
}
} // namespace CParticipantDetail

CParticipant::CParticipant(const ParticipantIdentifier& identifier)
{
  m_Description.SetIdentifier(identifier);
  m_Description.SetRoleFlags(0);
  m_Description.SetAccessValue(0);
}

CParticipant::CParticipant(const ParticipantIdentifier& identifier, int32_t roleFlags, const std::wstring& displayName,
                           const std::optional<int32_t>& optionalNumber, bool flag, int32_t threeValuedSetting,
                           const std::vector<uint64_t>& masks, int32_t accessValue, const std::string& narrowText)
{
  m_Description.SetIdentifier(identifier);
  m_Description.SetRoleFlags(roleFlags);
  m_Description.SetDisplayName(displayName);
  m_Description.SetOptionalNumber(optionalNumber);
  m_Description.SetFlag(flag);
  m_Description.SetThreeValuedSetting(threeValuedSetting);
  m_Description.SetMasks(masks);
  m_Description.SetAccessValue(accessValue);
  m_Description.SetNarrowText(narrowText);
  m_Description.SetSupportedStreamCompressions(GetSupportedStreamCompressions());
}

CParticipant::CParticipant(const BCommand& command)
{
  m_Description.SetRoleFlags(Role_Spectator);
  if (command.GetCommandType() == ParticipantDescription::DescriptionCommandType)
    m_Description = ParticipantDescription(std::vector<uint64_t>(), command);
}

CParticipant::CParticipant(const CParticipant& other)
{
  CParticipantDetail::ReadLock lock(other.m_Lock);
  m_Description = other.m_Description;
}

CParticipant& CParticipant::operator=(const CParticipant& other)
{
  if (this == &other)
    return *this;
  CParticipantDetail::WriteLock target(m_Lock, boost::defer_lock);
  CParticipantDetail::ReadLock source(other.m_Lock, boost::defer_lock);
  // Tries the two in alternation, so two assignments in opposite directions cannot deadlock.
  boost::lock(target, source);
  m_Description = other.m_Description;
  return *this;
}

CParticipant::~CParticipant() = default;

bool CParticipant::HasRole(int32_t mask) const
{
  CParticipantDetail::ReadLock lock(m_Lock);
  return (m_Description.GetRoleFlags() & mask) != 0;
}

BCommand CParticipant::GetDescription() const
{
  CParticipantDetail::ReadLock lock(m_Lock);
  return m_Description.GetCommand();
}

void CParticipant::Update(const ParticipantDescription& description)
{
  // The given record needs none of our lock; copy it before taking it.
  const BCommand given = description.GetCommand();
  CParticipantDetail::WriteLock lock(m_Lock);
  const BCommand merged =
      BCommand::MergeParams(m_Description.GetCommand(), given, CParticipantDetail::UpdatableParams());
  m_Description = ParticipantDescription(std::vector<uint64_t>(), merged);
}

ParticipantIdentifier CParticipant::GetIdentifier() const
{
  CParticipantDetail::ReadLock lock(m_Lock);
  return m_Description.GetIdentifier();
}

bool CParticipant::IsValid() const
{
  return GetIdentifier() != ParticipantIdentifier::Invalid;
}

int32_t CParticipant::GetRoleFlags() const
{
  CParticipantDetail::ReadLock lock(m_Lock);
  return m_Description.GetRoleFlags();
}

void CParticipant::SetRoleFlags(int32_t flags)
{
  CParticipantDetail::WriteLock lock(m_Lock);
  m_Description.SetRoleFlags(flags);
}

bool CParticipant::IsPresenter() const
{
  return HasRole(Role_Presenter);
}

bool CParticipant::IsOrganizer() const
{
  return HasRole(Role_Organizer);
}

std::wstring CParticipant::GetDisplayName() const
{
  CParticipantDetail::ReadLock lock(m_Lock);
  return m_Description.GetDisplayName();
}

void CParticipant::SetDisplayName(const std::wstring& name)
{
  CParticipantDetail::WriteLock lock(m_Lock);
  m_Description.SetDisplayName(name);
}

bool CParticipant::GetFlag() const
{
  CParticipantDetail::ReadLock lock(m_Lock);
  return m_Description.GetFlag();
}

void CParticipant::SetFlag(bool flag)
{
  CParticipantDetail::WriteLock lock(m_Lock);
  m_Description.SetFlag(flag);
}

int32_t CParticipant::GetThreeValuedSetting() const
{
  CParticipantDetail::ReadLock lock(m_Lock);
  return m_Description.GetThreeValuedSetting();
}

void CParticipant::SetThreeValuedSetting(int32_t value)
{
  CParticipantDetail::WriteLock lock(m_Lock);
  m_Description.SetThreeValuedSetting(value);
}

uint64_t CParticipant::GetMask(size_t index) const
{
  std::vector<uint64_t> masks;
  {
    CParticipantDetail::ReadLock lock(m_Lock);
    masks = m_Description.GetMasks();
  }
  return (index > 0 && index < masks.size()) ? masks[index] : 0;
}

bool CParticipant::HasMaskBits(size_t index, uint64_t mask) const
{
  return (GetMask(index) & mask) == mask;
}

bool CParticipant::IsAccessValueCompatible(int32_t requested) const
{
  int32_t stored = 0;
  {
    CParticipantDetail::ReadLock lock(m_Lock);
    stored = m_Description.GetAccessValue();
  }
  return IsSameMeetingVersion(static_cast<uint32_t>(requested), static_cast<uint32_t>(stored));
}

std::optional<int32_t> CParticipant::GetOptionalNumber() const
{
  CParticipantDetail::ReadLock lock(m_Lock);
  return m_Description.GetOptionalNumber();
}

void CParticipant::SetOptionalNumber(const std::optional<int32_t>& number)
{
  CParticipantDetail::WriteLock lock(m_Lock);
  m_Description.SetOptionalNumber(number);
}

std::string CParticipant::GetNarrowText() const
{
  CParticipantDetail::ReadLock lock(m_Lock);
  return m_Description.GetNarrowText();
}

void CParticipant::SetNarrowText(const std::string& text)
{
  CParticipantDetail::WriteLock lock(m_Lock);
  m_Description.SetNarrowText(text);
}

} // namespace kxhelper
