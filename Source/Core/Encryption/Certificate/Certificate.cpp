#include "Core/Encryption/Certificate/Certificate.h"

#include "Core/Encryption/Certificate/CertificateMutable.h"
#include "Core/Encryption/Certificate/CertificateTypes.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Util/CreateSignableRepresentation.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Encryption/SecureNetworkException.h"
#include "Core/Helper/Identifiers/Guid.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/make_shared.hpp>

#include <sstream>

namespace kxencrypt
{

namespace CertificateDetail
{

const wchar_t* TypeName(uint32_t type)
{
  switch (type)
  {
  case CERT_INVALID:
    return L"CERT_INVALID";
  case CERT_CA:
    return L"CERT_CA";
  case CERT_MACHINE:
    return L"CERT_MACHINE";
  case CERT_ACCOUNT:
    return L"CERT_ACCOUNT";
  default:
    return nullptr;
  }
}

} // namespace CertificateDetail

Certificate::Certificate() = default;

Certificate::Certificate(const kxhelper::ByteArrayTuple& serialized)
{
  m_Params = boost::make_shared<kxhelper::BCommand>();
  try
  {
    m_Params->DeserializeFromByteArray(serialized);
  }
  catch (const kxstd::CException& e)
  {
    kxhelper::LogException(L"Certificate::Certificate, error parsing Certificate", e);
    // What was read before the error may already look like a certificate (type, class, key),
    // but bytes that do not parse are no certificate.
    MakeInvalid();
    return;
  }
  ParseFields();
}

Certificate::Certificate(const Certificate& other)
{
  if (other.IsValid())
  {
    m_Params = other.m_Params;
    m_PublicKey = other.m_PublicKey;
    m_SignedFields = other.m_SignedFields;
    m_Signed = other.m_Signed;
  }
}

Certificate& Certificate::operator=(const Certificate& other)
{
  if (this != &other)
  {
    m_Params = other.m_Params;
    m_PublicKey = other.m_PublicKey;
    m_SignedFields = other.m_SignedFields;
    m_Signed = other.m_Signed;
  }
  return *this;
}

Certificate& Certificate::operator=(const CertificateMutable& other)
{
  const Certificate& source = other;
  if (this != &source)
  {
    m_Params = source.m_Params;
    m_PublicKey.reset();
    m_SignedFields.clear();
    m_Signed = false;
    ParseFields();
  }
  return *this;
}

Certificate::~Certificate() = default;

bool Certificate::IsValid() const
{
  return m_Params && m_Params->GetCommandType() == CertificateCommandType &&
         m_Params->GetCommandClass() == CertificateCommandClass;
}

void Certificate::MakeInvalid()
{
  m_Params.reset();
  m_PublicKey.reset();
  m_SignedFields.clear();
  m_Signed = false;
}

void Certificate::ParseFields()
{
  if (!IsValid())
  {
    MakeInvalid();
    return;
  }
  try
  {
    // Only the public part: a certificate never uses a private one, and the validators refuse a
    // key packed with it by its secret flag. Importing it would cost tens of milliseconds for
    // every certificate a peer sends with one.
    m_PublicKey = CryptoKeyRSA::ImportPublicPart(m_Params->GetParam(CertificateParam::PublicKey), RandomSource());
  }
  catch (const CryptoException& e)
  {
    kxhelper::LogException(L"Certificate::Certificate: Invalid public key: ", e);
    MakeInvalid();
    return;
  }
  m_SignedFields.clear();
  const kxhelper::ByteArrayTuple list = m_Params->GetParam(CertificateParam::SignedFields);
  if (const unsigned char* ids = list.get<1>().get())
    m_SignedFields.insert(ids, ids + list.get<0>());
  m_Signed = m_Params->GetParam(CertificateParam::Signature).get<0>() != 0 &&
             m_SignedFields.count(CertificateParam::SignedFields) != 0;
}

void Certificate::ThrowIfInvalid(const char* failure) const
{
  if (!IsValid())
    throw SecureNetworkException(failure);
}

bool Certificate::IsFieldSigned(uint8_t id) const
{
  return m_Signed && m_SignedFields.count(id) != 0;
}

std::pair<boost::uuids::uuid, bool> Certificate::GetId(uint8_t id, const char* failure) const
{
  ThrowIfInvalid(failure);
  return {m_Params->GetParamGuid(id).second, IsFieldSigned(id)};
}

std::pair<boost::uuids::uuid, bool> Certificate::GetCertificateID() const
{
  return GetId(CertificateParam::CertificateID, "GetCertificateID: !IsValid()");
}

std::pair<boost::uuids::uuid, bool> Certificate::GetSignerID() const
{
  return GetId(CertificateParam::SignerID, "GetSignerID: !IsValid()");
}

std::pair<boost::shared_ptr<CryptoKeyRSA>, bool> Certificate::GetPublicKey() const
{
  ThrowIfInvalid("GetPublicKey: !IsValid()");
  return {m_PublicKey, IsFieldSigned(CertificateParam::PublicKey)};
}

std::pair<uint32_t, bool> Certificate::GetCertificateType() const
{
  ThrowIfInvalid("GetCertificateType: !IsValid()");
  return {m_Params->GetParamUInt(CertificateParam::CertificateType).second,
          IsFieldSigned(CertificateParam::CertificateType)};
}

std::pair<CertificateFlags, bool> Certificate::GetCertificateFlags() const
{
  ThrowIfInvalid("GetCertificateFlags: !IsValid()");
  return {CertificateFlags::FromMask(m_Params->GetParamByte(CertificateParam::CertificateFlags).second),
          IsFieldSigned(CertificateParam::CertificateFlags)};
}

std::pair<std::vector<uint8_t>, bool> Certificate::GetSingedFields() const
{
  ThrowIfInvalid("GetSingedFields: !IsValid()");
  const kxhelper::ByteArrayTuple list = m_Params->GetParam(CertificateParam::SignedFields);
  std::vector<uint8_t> ids;
  if (const unsigned char* bytes = list.get<1>().get())
    ids.assign(bytes, bytes + list.get<0>());
  return {ids, IsFieldSigned(CertificateParam::SignedFields)};
}

kxhelper::ByteArrayTuple Certificate::GetSignature() const
{
  ThrowIfInvalid("GetSignature: !IsValid()");
  return m_Params->GetParam(CertificateParam::Signature);
}

kxhelper::ByteArrayTuple Certificate::GetSignableBytes() const
{
  ThrowIfInvalid("GetSignableBytes: !IsValid()");
  try
  {
    return CreateSignableRepresentation(*m_Params, CertificateParam::SignedFields);
  }
  catch (const CryptoException& e)
  {
    throw SecureNetworkException(e.what());
  }
}

kxhelper::ByteArrayTuple Certificate::Serialize() const
{
  ThrowIfInvalid("Certificate::Serialize: !IsValid()");
  return m_Params->Serialize();
}

std::wstring Certificate::SignedMark(uint8_t id) const
{
  return IsFieldSigned(id) ? L"(s)" : L"(u)";
}

std::wstring Certificate::BaseText() const
{
  if (!IsValid())
    return L"Invalid Certificate";

  std::wostringstream text;
  const uint32_t type = m_Params->GetParamUInt(CertificateParam::CertificateType).second;
  text << L" Certificate: Type: ";
  if (const wchar_t* name = CertificateDetail::TypeName(type))
    text << name;
  else
    text << static_cast<int32_t>(type);
  text << SignedMark(CertificateParam::CertificateType);

  text << L" ID: " << kxhelper::GuidToString(m_Params->GetParamGuid(CertificateParam::CertificateID).second, 0)
       << SignedMark(CertificateParam::CertificateID);
  text << L" Signer: " << kxhelper::GuidToString(m_Params->GetParamGuid(CertificateParam::SignerID).second, 0)
       << SignedMark(CertificateParam::SignerID);

  text << L" Signed Fields:";
  const kxhelper::ByteArrayTuple list = m_Params->GetParam(CertificateParam::SignedFields);
  for (uint64_t i = 0; i < list.get<0>() && list.get<1>(); ++i)
    text << (i == 0 ? L"" : L",") << static_cast<unsigned>(list.get<1>()[i]);
  text << SignedMark(CertificateParam::SignedFields);

  // A mutable certificate may have no key yet.
  text << L" Key: Type:" << (m_PublicKey ? m_PublicKey->GetKeyType() : 0) << L" Wrap: "
       << (m_PublicKey && m_PublicKey->IsWrappingKey() ? 1 : 0) << SignedMark(CertificateParam::PublicKey);

  const CertificateFlags flags =
      CertificateFlags::FromMask(m_Params->GetParamByte(CertificateParam::CertificateFlags).second);
  text << L" Flags: [";
  if (flags.IsEmpty())
    text << L"no flag set";
  else
  {
    const bool device = flags.Has(CertificateFlag::AuthenticatedDeviceID);
    if (device)
      text << L"AuthenticatedDeviceID";
    if (flags.Has(CertificateFlag::AuthenticatedProvider))
      text << (device ? L", " : L"") << L"AuthenticatedProvider";
  }
  text << L"]" << SignedMark(CertificateParam::CertificateFlags);
  return text.str();
}

std::wstring Certificate::ToString() const
{
  return BaseText();
}

} // namespace kxencrypt
