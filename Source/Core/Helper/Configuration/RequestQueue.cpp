#include "Core/Helper/Configuration/RequestQueue.h"

namespace kxconfiguration
{

RequestQueue::RequestQueue() = default;
RequestQueue::~RequestQueue() = default;

void RequestQueue::AddFeatureRequest(uint32_t sessionId, uint32_t featureId)
{
  if (m_FullRequests.count(sessionId) != 0)
    return;
  m_FeatureRequests[sessionId].insert(featureId);
}

void RequestQueue::AddSessionRequest(uint32_t sessionId)
{
  m_FullRequests.insert(sessionId);
  m_FeatureRequests.erase(sessionId);
}

void RequestQueue::AddSessionRequests(const std::vector<uint32_t>& sessionIds)
{
  for (const uint32_t sessionId : sessionIds)
    AddSessionRequest(sessionId);
}

std::optional<RequestData> RequestQueue::PopNext()
{
  if (!m_FullRequests.empty())
  {
    const uint32_t sessionId = *m_FullRequests.begin();
    m_FullRequests.erase(m_FullRequests.begin());
    return RequestData(sessionId, {});
  }
  if (!m_FeatureRequests.empty())
  {
    auto first = m_FeatureRequests.begin();
    RequestData request(first->first, std::move(first->second));
    m_FeatureRequests.erase(first);
    return request;
  }
  return std::nullopt;
}

bool RequestQueue::IsEmpty() const
{
  return m_FullRequests.empty() && m_FeatureRequests.empty();
}

std::size_t RequestQueue::GetSize() const
{
  return m_FullRequests.size() + m_FeatureRequests.size();
}

} // namespace kxconfiguration
