#include "Core/Network/DadiVor/HttpClient/IHttpClient.h"

namespace kxhttp
{

IHttpClient::~IHttpClient() = default;

} // namespace kxhttp
