#include "Core/Network/DadiVor/Meeting/BucketStreamSubscriberClientImpl.h"

namespace kxdadivor
{

bool BucketStreamSubscriberClientImpl::IsLiveAllowed(const boost::shared_ptr<IPrioritizedSender>&, uint32_t, uint32_t)
{
  return true;
}

void BucketStreamSubscriberClientImpl::OnBeforeSend(const kxhelper::CCommand&, uint32_t&)
{
}

void BucketStreamSubscriberClientImpl::OnCommandHandled(const kxhelper::CCommand&)
{
}

} // namespace kxdadivor
