#include "Core/Encryption/Token/OnlineAuthTokenParameters.h"

namespace kxencrypt
{

OnlineAuthTokenParameters::OnlineAuthTokenParameters(int32_t value1_, int32_t value3_, const std::string& name_,
                                                     const kxhelper::ByteArrayTuple& macKey_)
  : value1(value1_)
  , value3(value3_)
  , name(name_)
  , macKey(macKey_, false)
{
}

} // namespace kxencrypt
