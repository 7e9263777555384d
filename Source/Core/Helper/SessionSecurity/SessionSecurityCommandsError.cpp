#include "Core/Helper/SessionSecurity/SessionSecurityCommandsError.h"

#include <string>

namespace
{

class KXSessionSecurityCommandsErrorCategory : public boost::system::error_category
{
public:
  const char* name() const noexcept override { return "BlockConditionsCommand"; }

  std::string message(int value) const override
  {
    switch (value)
    {
    case 0:
      return "no error";
    case 1:
      return "invalid protocol version";
    default:
      return "unknown";
    }
  }
};

} // namespace

const boost::system::error_category& GetSessionSecurityCommandsErrorCategory()
{
  static const KXSessionSecurityCommandsErrorCategory category;
  return category;
}

boost::system::error_code MakeSessionSecurityCommandsError(int value)
{
  return boost::system::error_code(value, GetSessionSecurityCommandsErrorCategory());
}
