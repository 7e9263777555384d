#include "Core/Network/DadiVor/HttpClient/IHttpRequest.h"

namespace kxhttp
{

IHttpRequest::~IHttpRequest() = default;

} // namespace kxhttp
