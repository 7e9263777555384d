#pragma once

#include <map>
#include <optional>
#include <string>

namespace zeliotest
{

// Changes environment variables for the length of a test: every variable set or unset through the
// guard gets back, when the guard goes, the value it had before the guard first touched it (or is
// unset again). A test binary runs all its tests in one process when started by hand, so a
// variable a test changes without a guard leaks into every test after it.
class EnvironmentGuard
{
public:
  EnvironmentGuard() = default;
  ~EnvironmentGuard();
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

  void Set(const std::string& name, const std::string& value);
  void Unset(const std::string& name);

private:
  void Remember(const std::string& name);
  static void Apply(const std::string& name, const std::optional<std::string>& value);

  std::map<std::string, std::optional<std::string>> m_Saved;
};

// The variable's value; nullopt when it is not set (never a std::string built from a null pointer).
std::optional<std::string> GetEnvironment(const std::string& name);

} // namespace zeliotest
