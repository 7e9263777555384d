#pragma once

// The two capability words of this client's identification (fields 6 and 7), computed by the
// client base from its feature configuration, a few settings and whether the process owner is
// root. The client base installs its implementation process-wide; without one both words are 0.

#include <cstdint>
#include <memory>

namespace kxdadivor
{

class IClientCapabilities
{
public:
  IClientCapabilities() = default;
  IClientCapabilities(const IClientCapabilities&) = delete;
  IClientCapabilities& operator=(const IClientCapabilities&) = delete;
  virtual ~IClientCapabilities();

  virtual uint32_t ComputeCapabilityBits1() const = 0;
  virtual uint32_t ComputeCapabilityBits2() const = 0;

  // Replaces the installed implementation; an empty pointer uninstalls.
  static void Install(std::shared_ptr<const IClientCapabilities> capabilities);
  static std::shared_ptr<const IClientCapabilities> GetInstalled();
};

} // namespace kxdadivor
