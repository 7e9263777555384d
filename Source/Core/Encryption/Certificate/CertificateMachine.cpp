#include "Core/Encryption/Certificate/CertificateMachine.h"

#include "Core/Encryption/Certificate/CertificateTypes.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Encryption/SecureNetworkException.h"

#include <sstream>

namespace kxencrypt
{

CertificateMachine::CertificateMachine() = default;

CertificateMachine::CertificateMachine(const kxhelper::ByteArrayTuple& serialized)
  : Certificate(serialized)
{
  DropUnlessMachine();
}

CertificateMachine::CertificateMachine(const Certificate& certificate)
  : Certificate(certificate)
{
  DropUnlessMachine();
}

void CertificateMachine::DropUnlessMachine()
{
  if (IsValid() && GetCertificateType().first != CERT_MACHINE)
    MakeInvalid();
}

std::pair<uint32_t, bool> CertificateMachine::GetPortwellID() const
{
  ThrowIfInvalid("CertificateMachine::GetPortwellID: !IsValid()");
  return {m_Params->GetParamUInt(CertificateParam::PortwellID).second, IsFieldSigned(CertificateParam::PortwellID)};
}

std::pair<std::vector<uint32_t>, bool> CertificateMachine::GetProviderIDs() const
{
  ThrowIfInvalid("CertificateMachine::GetProviderIDs: !IsValid()");
  const kxhelper::ByteArrayTuple param = m_Params->GetParam(CertificateParam::ProviderIDs);
  std::vector<uint32_t> ids;
  if (const unsigned char* bytes = param.get<1>().get())
  {
    const uint64_t count = param.get<0>() / 4;
    ids.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i)
      ids.push_back(kxhelper::LittleEndian::ReadU32(bytes + 4 * i));
  }
  return {ids, IsFieldSigned(CertificateParam::ProviderIDs)};
}

std::wstring CertificateMachine::ToString() const
{
  if (!IsValid())
    return BaseText() + L" No Machine Data";
  std::wostringstream text;
  text << BaseText() << L" PortwellID: " << GetPortwellID().first << SignedMark(CertificateParam::PortwellID)
       << L" AdditionalIDs: [ ";
  for (uint32_t id : GetProviderIDs().first)
    text << id << L" ";
  text << L"]" << SignedMark(CertificateParam::ProviderIDs);
  return text.str();
}

} // namespace kxencrypt
