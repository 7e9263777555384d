#include "TestSupport/EnvironmentGuard.h"

#include <cstdlib>
#include <ctime>

namespace zeliotest
{

EnvironmentGuard::~EnvironmentGuard()
{
  for (const auto& [name, value] : m_Saved)
    Apply(name, value);
}

void EnvironmentGuard::Set(const std::string& name, const std::string& value)
{
  Remember(name);
  Apply(name, value);
}

void EnvironmentGuard::Unset(const std::string& name)
{
  Remember(name);
  Apply(name, std::nullopt);
}

void EnvironmentGuard::Remember(const std::string& name)
{
  if (m_Saved.count(name) == 0)
    m_Saved.emplace(name, GetEnvironment(name));
}

void EnvironmentGuard::Apply(const std::string& name, const std::optional<std::string>& value)
{
  if (value)
    setenv(name.c_str(), value->c_str(), 1);
  else
    unsetenv(name.c_str());
  // The C library reads TZ only when told to.
  if (name == "TZ")
    tzset();
}

std::optional<std::string> GetEnvironment(const std::string& name)
{
  const char* value = std::getenv(name.c_str());
  if (value == nullptr)
    return std::nullopt;
  return std::string(value);
}

} // namespace zeliotest
