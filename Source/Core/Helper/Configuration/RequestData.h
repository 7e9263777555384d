#pragma once

#include <cstdint>
#include <set>

namespace kxconfiguration
{

// One configuration request taken from the queue: a session and the features asked for; no
// features means every feature of the session (a full request).
class RequestData
{
public:
  RequestData() = default;
  RequestData(uint32_t sessionId, std::set<uint32_t> features);
  virtual ~RequestData();

  uint32_t GetSessionId() const { return m_SessionId; }
  const std::set<uint32_t>& GetFeatures() const { return m_Features; }
  bool IsFullRequest() const { return m_Features.empty(); }

private:
  uint32_t m_SessionId = 0;
  std::set<uint32_t> m_Features;
};

} // namespace kxconfiguration
