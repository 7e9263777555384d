#include "Core/Helper/Configuration/RequestData.h"

#include <utility>

namespace kxconfiguration
{

RequestData::RequestData(uint32_t sessionId, std::set<uint32_t> features)
  : m_SessionId(sessionId)
  , m_Features(std::move(features))
{
}

RequestData::~RequestData() = default;

} // namespace kxconfiguration
