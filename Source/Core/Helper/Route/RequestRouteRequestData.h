#pragma once

// The question for a route to a partner id in a given connection mode, sent to the route
// provider before a classic (one-to-one) session is opened.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ProviderRecords/CBFeatures.h"
#include "Core/Helper/ProviderRecords/ClientVersionInfo.h"
#include "Core/Helper/ProviderRecords/SmartAccessData.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <string>

namespace kxhelper
{

class BCommand;

class RequestRouteRequestData
{
public:
  static constexpr uint8_t CommandType = 1;
  static constexpr uint8_t CommandClass = 76;

  RequestRouteRequestData();

  void SetControlID(const std::wstring& controlId) { m_ControlID = controlId; }
  void SetConnectionMode(uint32_t mode) { m_ConnectionMode = mode; }
  void SetActionId(int32_t actionId) { m_ActionId = actionId; }
  void SetClientType(const std::wstring& clientType) { m_ClientType = clientType; }
  void SetTargetId(int32_t targetId) { m_TargetId = targetId; }
  void SetRAApiData(const ByteArrayTuple& data) { m_RAApiData = data; }
  void SetRAApiKey(const boost::uuids::uuid& key) { m_RAApiKey = key; }
  void SetSmartAccess(const SmartAccessData& smartAccess) { m_SmartAccess = smartAccess; }
  void SetClientInfo(const ClientVersionInfo& clientInfo) { m_ClientInfo = clientInfo; }

  // Type 1, class 76, no request id; parameter 9 (the client info) always, the others only when
  // set.
  BCommand ToBCommand() const;
  // The log text; the smart-access secrets and the API data bytes do not appear in it.
  std::wstring ToString() const;

  bool SupportsLimiter = false;
  kxhelper::CBFeatures CBFeatures;

private:
  std::wstring m_ControlID;
  uint32_t m_ConnectionMode = 0;
  int32_t m_ActionId = 0;
  std::wstring m_ClientType;
  int32_t m_TargetId = 0;
  ByteArrayTuple m_RAApiData;
  boost::uuids::uuid m_RAApiKey;
  SmartAccessData m_SmartAccess;
  ClientVersionInfo m_ClientInfo;
};

} // namespace kxhelper
