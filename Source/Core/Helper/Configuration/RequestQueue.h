#pragma once

#include "Core/Helper/Configuration/RequestData.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace kxconfiguration
{

// The configuration requests waiting to be sent. A session is either waiting for a full request
// or for some of its features, never both: a full request swallows the feature requests.
class RequestQueue
{
public:
  RequestQueue();
  virtual ~RequestQueue();

  // Ignored while the session waits for a full request.
  void AddFeatureRequest(uint32_t sessionId, uint32_t featureId);
  void AddSessionRequest(uint32_t sessionId);
  void AddSessionRequests(const std::vector<uint32_t>& sessionIds);
  // The smallest session waiting for a full request first; then any session waiting for
  // features; nothing when the queue is empty.
  std::optional<RequestData> PopNext();

  bool IsEmpty() const;
  std::size_t GetSize() const;

private:
  std::unordered_map<uint32_t, std::set<uint32_t>> m_FeatureRequests;
  std::set<uint32_t> m_FullRequests;
};

} // namespace kxconfiguration
