#include "Core/Encryption/Handshake/CertificateManager.h"

#include "Core/Encryption/Certificate/CertificateCreatorMachine.h"
#include "Core/Encryption/Certificate/CertificateMachine.h"
#include "Core/Encryption/Certificate/CertificateValidatorCA.h"
#include "Core/Encryption/Certificate/CertificateValidatorMachine.h"
#include "Core/Encryption/Certificate/CertificateVerifier.h"
#include "Core/Encryption/Certificate/IRevocationCheckResult.h"
#include "Core/Encryption/Handshake/HandshakeTime.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkPlattform.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkTransport.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkErrorCode.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkRequest.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/Encryption/CertificateException.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <exception>
#include <vector>

namespace kxencrypt
{
namespace securenetwork
{

namespace
{
constexpr uint32_t CertificateAuthorityId = 14;
constexpr uint8_t CertificateRequestType = 13;
constexpr uint8_t CertificateResponseType = 14;
constexpr uint8_t RevocationRequestType = 15;
constexpr uint8_t RevocationResponseType = 16;

boost::system::error_code ManagerError(int value)
{
  return make_error_code(static_cast<SecureNetworkErrorCode>(value));
}

bool GoesOn(const boost::system::error_code& error)
{
  if (!error)
    return true;
  return error.category() == GetSecureNetworkErrorCategory() &&
         (error.value() == 14 || error.value() == 15 || error.value() == 16);
}

boost::system::error_code CertificateStatusResult(uint32_t status)
{
  switch (status)
  {
  case 0:
    return ManagerError(4);
  case 2:
  case 4:
    return ManagerError(12);
  case 3:
  case 5:
    return ManagerError(11);
  case 6:
  case 7:
    return ManagerError(9);
  default:
    return ManagerError(10);
  }
}

void CallbackWithNothing(const ICertificateManager::Callback& callback, const boost::system::error_code& error)
{
  callback(CertificateData(), kxhelper::CByteArrayWrapper(), Certificate(), error);
}
} // namespace

CertificateManager::CertificateManager(boost::shared_ptr<ISecureNetworkPlattform> platform,
                                       boost::shared_ptr<ISecureNetworkTransport> transport,
                                       RevocationResultFactory revocationFactory, unsigned maxRounds)
  : m_Platform(std::move(platform))
  , m_Transport(std::move(transport))
  , m_RevocationFactory(std::move(revocationFactory))
  , m_MaxRounds(maxRounds)
{
  if (!m_Platform || !m_Transport || !m_RevocationFactory)
    std::terminate();
}

CertificateManager::~CertificateManager() = default;

void CertificateManager::Shutdown()
{
  m_Stopped.exchange(true);
}

void CertificateManager::CallbackWithCertificateData(const Callback& callback, Context&& context)
{
  ContinueCallbackWithCertificateData(callback, boost::system::error_code(), context, 0);
}

void CertificateManager::ContinueCallbackWithCertificateData(const Callback& callback,
                                                             const boost::system::error_code& error,
                                                             const Context& context, unsigned round)
{
  if (m_Stopped.load())
  {
    // Success with empty data would send a handshake off with no certificate at all.
    return CallbackWithNothing(callback, error ? error : ManagerError(13));
  }
  if (!GoesOn(error))
    return CallbackWithNothing(callback, error);
  if (round >= m_MaxRounds)
  {
    // Renewals that never settle (the CA keeps answering something unusable) end here instead of
    // asking again without end.
    kxhelper::LogF(300, L"CertificateManager::ContinueCallbackWithCertificateData: giving up after %1% rounds", round);
    return CallbackWithNothing(callback, error ? error : ManagerError(4));
  }
  auto self = shared_from_this();
  m_Platform->GetCurrentTime([self, callback, context, round](const boost::posix_time::ptime& now) {
    self->CallbackWithCertificateDataInternal(now, callback, context, round);
  });
}

void CertificateManager::CallbackWithCertificateDataInternal(const boost::posix_time::ptime& time,
                                                             const Callback& callback, const Context& context,
                                                             unsigned round)
{
  auto self = shared_from_this();
  const unsigned next = round + 1;
  CertificateData data = m_Platform->GetCertificateData();
  if (!data.privateKey || !data.certificate.IsValid())
  {
    return RequestNewCertificate(
        [self, callback, context, next](const boost::system::error_code& result) {
          self->ContinueCallbackWithCertificateData(callback, result, context, next);
        },
        context);
  }
  const CertificateMachine machine(data.certificate);
  std::vector<uint32_t> certificateIds;
  std::vector<uint32_t> currentIds = m_Platform->GetProviderIDs();
  currentIds.push_back(m_Platform->GetPortwellID());
  if (machine.IsValid())
  {
    certificateIds = machine.GetProviderIDs().first;
    certificateIds.push_back(machine.GetPortwellID().first);
  }
  std::sort(certificateIds.begin(), certificateIds.end());
  std::sort(currentIds.begin(), currentIds.end());
  if (!std::includes(certificateIds.begin(), certificateIds.end(), currentIds.begin(), currentIds.end()))
  {
    kxhelper::LogF(100, L"SecureNetwork::CallbackWithCertificateDataInternal: requesting new certificate, "
                        L"portwellids changed");
    data.certificate = Certificate();
    m_Platform->SetCertificateData(data);
    return RequestNewCertificate(
        [self, callback, context, next](const boost::system::error_code&) {
          self->ContinueCallbackWithCertificateData(callback, boost::system::error_code(), context, next);
        },
        context);
  }
  const kxhelper::CByteArrayWrapper revocation = m_Platform->GetRevocationCheckData();
  if (!revocation.IsEmpty())
  {
    const auto result = m_RevocationFactory(revocation);
    const Certificate caCertificate = m_Platform->GetCACertificate();
    const boost::posix_time::ptime now = TimeOrSystemClock(time);
    // The proof names certificate and CA; the certificate must also be the CA's own.
    const bool chained = CertificateVerifier().Verify(
        data.certificate, caCertificate,
        boost::make_shared<CertificateValidatorMachine>(machine.GetPortwellID().first, machine.GetProviderIDs().first));
    if (result && chained && result->Check(data.certificate, caCertificate, now + boost::posix_time::minutes(5)))
      return callback(data, revocation, m_Platform->GetCACertificate(), boost::system::error_code());
  }
  RequestNewRevocationCheck(
      [self, callback, context, next](const boost::system::error_code& result) {
        self->ContinueCallbackWithCertificateData(callback, result, context, next);
      },
      data.certificate, context);
}

void CertificateManager::RequestNewCertificate(const DoneCallback& done, const Context& context)
{
  if (m_Stopped.load())
    return done(ManagerError(13));
  {
    std::unique_lock<std::mutex> lock(m_CertificateMutex);
    if (m_PendingCertificateRequest)
    {
      m_PendingCertificateRequest->AddCallback(done);
      return;
    }
    m_PendingCertificateRequest = boost::make_shared<Request>(ManagerError(10));
    m_PendingCertificateRequest->AddCallback(done);
  }
  StartNewCertificateRequest(m_Platform->GetCertificateData().privateKey, context, true);
}

void CertificateManager::StartNewCertificateRequest(boost::shared_ptr<CryptoKeyRSA> key, const Context& context,
                                                    bool retry)
{
  try
  {
    const uint32_t ownId = m_Platform->GetPortwellID();
    const std::vector<uint32_t> providerIds = m_Platform->GetProviderIDs();
    const kxhelper::CByteArrayWrapper extra = m_Platform->GetExtraRequestData();
    const kxhelper::CByteArrayWrapper token = m_Platform->GetDeviceAuthenticationToken();
    CertificateCreatorMachine creator(ownId, providerIds);
    const bool newKey = !key;
    const CertificateData created = creator.Create(true, key);
    if (newKey)
      kxhelper::LogF(100, L"CertificateManager::StartNewCertificateRequest: created new private key");
    auto request = boost::make_shared<kxhelper::BCommand>(CertificateRequestType, 15,
                                                          boost::shared_ptr<const kxhelper::BCommand>());
    request->AddParamByteArray(1, created.certificate.Serialize());
    if (!token.IsEmpty())
      request->AddParamByteArray(2, token.GetTupleCopy());
    if (!extra.IsEmpty())
      request->AddParamByteArray(3, extra.GetTupleCopy());
    auto self = shared_from_this();
    const boost::shared_ptr<CryptoKeyRSA> createdKey = created.privateKey;
    m_Transport->SendPacket(
        CertificateAuthorityId, ownId, boost::make_shared<BCommandPayload>(request),
        [self, createdKey, retry](const boost::system::error_code& error, boost::shared_ptr<IPayload> answer,
                                  Context answerContext) {
          self->ReceivedNewCertificate(error, answer, createdKey, answerContext, retry);
        },
        context);
  }
  catch (const CertificateException& e)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::LogException(L"SecureNetworkImplementation::RequestNewCertificateInternal", e);
    ReceivedNewCertificate(ManagerError(1), boost::shared_ptr<IPayload>(), key, context, false);
  }
}

bool CertificateManager::IsAcceptableNewCertificate(const Certificate& certificate,
                                                    const boost::shared_ptr<CryptoKeyRSA>& key) const
{
  const CertificateMachine machine(certificate);
  if (!machine.IsValid() || !key)
    return false;
  const auto publicKey = machine.GetPublicKey();
  if (!publicKey.first || !publicKey.second || publicKey.first->ExportPublicKey() != key->ExportPublicKey())
    return false;
  CertificateValidatorMachine ids(m_Platform->GetPortwellID(), m_Platform->GetProviderIDs());
  if (!ids.Validate(machine))
    return false;
  // When a CA certificate of our root is known, the new certificate must be signed by it;
  // otherwise the revocation check that follows brings one, and the hand-out checks the chain.
  const Certificate caCertificate = m_Platform->GetCACertificate();
  const bool knownCA =
      caCertificate.IsValid() && CertificateVerifier().Verify(caCertificate, m_Platform->GetRootCertificate(),
                                                              boost::make_shared<CertificateValidatorCA>());
  if (!knownCA)
    return true;
  return CertificateVerifier().Verify(
      machine, caCertificate,
      boost::make_shared<CertificateValidatorMachine>(m_Platform->GetPortwellID(), m_Platform->GetProviderIDs()));
}

void CertificateManager::ReceivedNewCertificate(const boost::system::error_code& error,
                                                const boost::shared_ptr<IPayload>& payload,
                                                const boost::shared_ptr<CryptoKeyRSA>& key, const Context& context,
                                                bool retry)
{
  boost::system::error_code result;
  if (error)
  {
    if (retry)
      return StartNewCertificateRequest(key, context, false);
    kxhelper::LogErrorCode(L"SecureNetworkImplementation::ReceivedNewCertificate: Error", error);
    result = error;
  }
  else
  {
    const auto command = GetBCommandFromPayload(payload).value_or(kxhelper::BCommand());
    if (command.GetCommandClass() != 15 || command.GetCommandType() != CertificateResponseType)
    {
      kxhelper::LogF(300, L"SecureNetworkImplementation::ReceivedNewCertificate(): Invalid response: %1%",
                     command.ToString());
      result = ManagerError(4);
    }
    else
    {
      const uint32_t status = command.GetParamUInt(1).second;
      if (status != 1)
      {
        kxhelper::LogF(300, L"SecureNetworkImplementation::ReceivedNewCertificate: Received sign error: %1%", status);
        if (retry)
        {
          CertificateData stored = m_Platform->GetCertificateData();
          stored.certificate = Certificate();
          m_Platform->SetCertificateData(stored);
          return StartNewCertificateRequest(stored.privateKey, context, false);
        }
        result = CertificateStatusResult(status);
      }
      else
      {
        const Certificate certificate(command.GetParam(2));
        if (IsAcceptableNewCertificate(certificate, key))
        {
          m_Platform->SetCertificateData(CertificateData{certificate, key});
        }
        else
        {
          // Not what we asked for (another key or ID, or not of our CA): nothing is stored.
          kxhelper::LogF(300, L"SecureNetworkImplementation::ReceivedNewCertificate: certificate not acceptable: %1%",
                         CertificateMachine(certificate).ToString());
          result = ManagerError(4);
        }
      }
    }
  }
  CompleteCertificateRequest(result);
}

void CertificateManager::CompleteCertificateRequest(const boost::system::error_code& result)
{
  boost::shared_ptr<Request> pending;
  {
    std::lock_guard<std::mutex> lock(m_CertificateMutex);
    pending.swap(m_PendingCertificateRequest);
  }
  if (pending)
    pending->Complete(result);
}

void CertificateManager::RequestNewRevocationCheck(const DoneCallback& done, const Certificate& certificate,
                                                   const Context& context)
{
  if (m_Stopped.load())
    return done(ManagerError(13));
  {
    std::unique_lock<std::mutex> lock(m_RevocationMutex);
    if (m_PendingRevocationCheck)
    {
      m_PendingRevocationCheck->AddCallback(done);
      return;
    }
    m_PendingRevocationCheck = boost::make_shared<Request>(ManagerError(10));
    m_PendingRevocationCheck->AddCallback(done);
  }
  StartNewRevocationCheck(certificate, context, true);
}

void CertificateManager::StartNewRevocationCheck(const Certificate& certificate, const Context& context, bool retry)
{
  auto request =
      boost::make_shared<kxhelper::BCommand>(RevocationRequestType, 15, boost::shared_ptr<const kxhelper::BCommand>());
  request->AddParamByteArray(1, certificate.Serialize());
  auto self = shared_from_this();
  m_Transport->SendPacket(
      CertificateAuthorityId, m_Platform->GetPortwellID(), boost::make_shared<BCommandPayload>(request),
      [self, certificate, retry](const boost::system::error_code& error, boost::shared_ptr<IPayload> answer,
                                 Context answerContext) {
        self->ReceivedNewRevocationCheck(error, answer, certificate, answerContext, retry);
      },
      context);
}

void CertificateManager::ClearRevocation()
{
  m_Platform->SetRevocationCheckData(kxhelper::CByteArrayWrapper());
  m_Platform->SetCACertificate(Certificate());
}

void CertificateManager::ReceivedNewRevocationCheck(const boost::system::error_code& error,
                                                    const boost::shared_ptr<IPayload>& payload,
                                                    const Certificate& certificate, const Context& context, bool retry)
{
  boost::system::error_code result;
  if (error)
  {
    const std::string message = error.message();
    kxhelper::LogF(300, L"SecureNetworkImplementation::ReceivedNewRevocationCheck: Error: %1%",
                   std::wstring(message.begin(), message.end()));
    ClearRevocation();
    result = error;
  }
  else
  {
    const auto command = GetBCommandFromPayload(payload).value_or(kxhelper::BCommand());
    if (command.GetCommandClass() != 15 || command.GetCommandType() != RevocationResponseType)
    {
      kxhelper::LogF(300, L"SecureNetworkImplementation::ReceivedNewRevocationCheck(): Invalid response: %1%",
                     command.ToString());
      ClearRevocation();
      result = ManagerError(4);
    }
    else
    {
      const uint32_t status = command.GetParamUInt(1).second;
      if (status == 3)
      {
        const kxhelper::CByteArrayWrapper revocation(command.GetParam(2), false);
        const Certificate caCertificate = command.HasParam(3) ? Certificate(command.GetParam(3)) : Certificate();
        if (CertificateVerifier().Verify(caCertificate, m_Platform->GetRootCertificate(),
                                         boost::make_shared<CertificateValidatorCA>()))
        {
          m_Platform->SetRevocationCheckData(revocation);
          m_Platform->SetCACertificate(caCertificate);
        }
        else if (retry)
        {
          kxhelper::LogF(400, L"SecureNetworkImplementation::ReceivedNewRevocationCheck: could not verify "
                              L"caCertificate with root cert!");
          ClearRevocation();
          return StartNewRevocationCheck(certificate, context, false);
        }
        else
        {
          result = ManagerError(17);
        }
      }
      else
      {
        kxhelper::LogF(300, L"SecureNetworkImplementation::ReceivedNewRevocationCheck: Received sign error: %1%",
                       status);
        if (status == 1 || status == 2 || status == 4)
        {
          result = ManagerError(status == 1 ? 14 : status == 2 ? 16 : 15);
          m_Platform->SetCertificateData(CertificateData());
        }
        else
        {
          result = ManagerError(11);
        }
        ClearRevocation();
      }
    }
  }
  CompleteRevocationCheck(result);
}

void CertificateManager::CompleteRevocationCheck(const boost::system::error_code& result)
{
  boost::shared_ptr<Request> pending;
  {
    std::lock_guard<std::mutex> lock(m_RevocationMutex);
    pending.swap(m_PendingRevocationCheck);
  }
  if (pending)
    pending->Complete(result);
}

} // namespace securenetwork
} // namespace kxencrypt
