#include "Core/Network/DadiVor/HttpClient/IHttpClientFactory.h"

namespace kxhttp
{

IHttpClientFactory::~IHttpClientFactory() = default;

} // namespace kxhttp
