#include "Core/Network/DadiVor/Tcp/SendBufferOptimizer.h"

namespace kxdadivor
{

SendBufferOptimizer::~SendBufferOptimizer() = default;

boost::shared_ptr<SendBufferOptimizer> CreateSendBufferOptimizer(int, int)
{
  return boost::shared_ptr<SendBufferOptimizer>();
}

} // namespace kxdadivor
